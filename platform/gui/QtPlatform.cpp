/*
 * Carries out the program's requests for message boxes, file dialogs, help, web pages and sound
 * with Qt's own classes. The constructor installs the object as the current platform, and requests
 * then arrive through the virtual methods. message() is the common way to speak to the user: the
 * file dialog uses it for refusals and the replace question, and showHelp() for its failure
 * notice. Dialogs run modally, so each call returns with the user's answer.
 */
#include "platform/gui/QtPlatform.h"

#include "platform/gui/HelpWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace vantrel::gui {

namespace {

struct ButtonMap {
    int ours;
    QMessageBox::StandardButton qt;
};

// message() reads this table both ways: request bits to Qt buttons before the box opens, the
// pressed Qt button back to our bit afterwards. A bit without a row adds no button.
constexpr ButtonMap kButtons[] = {
    {Button::Ok, QMessageBox::Ok},         {Button::Yes, QMessageBox::Yes},
    {Button::No, QMessageBox::No},         {Button::Abort, QMessageBox::Abort},
    {Button::Retry, QMessageBox::Retry},   {Button::Ignore, QMessageBox::Ignore},
    {Button::Cancel, QMessageBox::Cancel},
};

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// While a dialog of ours is open: the window it was opened over takes the keyboard back
// when it closes, as a window manager would hand it back (and without one, nothing does).
class KeyboardReturn {
public:
    // The active window is noted at construction, so this object must exist before exec();
    // afterwards the dialog itself would be the active one.
    KeyboardReturn() : m_window(QApplication::activeWindow()) {}
    ~KeyboardReturn()
    {
        // The pointer is null if the window was destroyed while the dialog ran, and a window
        // hidden meanwhile is left alone.
        if (m_window && m_window->isVisible())
            m_window->activateWindow();
    }
    KeyboardReturn(const KeyboardReturn &) = delete;
    KeyboardReturn &operator=(const KeyboardReturn &) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace

QString qtFileFilter(const QString &barSeparated)
{
    const QStringList parts = barSeparated.split(QLatin1Char('|'));
    QStringList filters;
    // Takes name and pattern in pairs. A last part without a partner is dropped, so "A|*.a|B"
    // gives "A (*.a)", and empty input gives an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString defaultSuffix(const QString &nameFilter)
{
    // Matches just one "(*.ext)" at the very end. "(*.*)" fails on the second star, "(*.jpg
    // *.jpeg)" on the space and "(*.tar.gz)" on the second dot; these give no suffix.
    static const QRegularExpression onePattern(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    const QRegularExpressionMatch match = onePattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QtPlatform::QtPlatform()
{
    setPlatform(this);
}

QtPlatform::~QtPlatform()
{
    // If another platform has been installed since, it stays in place.
    if (&platform() == this)
        setPlatform(nullptr);
}

int QtPlatform::message(const MessageRequest &request)
{
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const ButtonMap &map : kButtons)
        if (request.buttons & map.ours) {
            QPushButton *button = box.addButton(map.qt);
            if (request.defaultButton == map.ours)
                box.setDefaultButton(button);
        }
    // Without this a request whose bits match no row would open with no button of ours; Button::Ok
    // is then the answer even though it was not asked for.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    const KeyboardReturn back;
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonMap &map : kButtons)
        if (map.qt == pressed)
            return map.ours;
    // Closed without a button: the box's escape answer.
    if (request.buttons & Button::Cancel)
        return Button::Cancel;
    // Cancel goes before No when both are offered. With neither, the request's default is
    // reported, so Abort and Retry closed this way gives whichever was the default.
    if (request.buttons & Button::No)
        return Button::No;
    return request.defaultButton;
}

bool QtPlatform::fileDialog(const FileDialogRequest &request, QString &path)
{
    // A request that carries choices still shows the row, set to its first entry; what the user
    // picks there is dropped.
    int choice = 0;
    return fileDialogWithChoice(request, path, choice);
}

bool QtPlatform::fileDialogWithChoice(const FileDialogRequest &request, QString &path, int &choice)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    QComboBox *choices = nullptr;
    if (!request.choices.isEmpty()) {
        // The desktop's own dialogs take no controls of ours: Qt's dialog gets a row more,
        // under the file types, as its layout places them.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The dialog has a layout to extend only once Qt's own version is in use, so the option
        // above must be set first.
        auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
        choices = new QComboBox(&dialog);
        choices->setObjectName(QStringLiteral("choices"));
        choices->addItems(request.choices);
        // The incoming choice is preselected, clamped to the list: with three choices 7 becomes 2,
        // and -1 becomes 0.
        choices->setCurrentIndex(
            std::clamp(choice, 0, static_cast<int>(request.choices.size()) - 1));
        auto *label = new QLabel(request.choiceLabel, &dialog);
        label->setBuddy(choices);
        if (grid) {
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(choices, row, 1);
        }
    }
    dialog.setNameFilters(qtFileFilter(request.filter).split(QStringLiteral(";;")));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.save) {
        // A name typed without an extension gets the one of the chosen file type.
        dialog.setDefaultSuffix(defaultSuffix(dialog.selectedNameFilter()));
        // The signal comes only when the file type changes, so the type shown at the start needs
        // the call above.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString &filter) { dialog.setDefaultSuffix(defaultSuffix(filter)); });
    }
    // A path handed in sets the folder and the name: "/data/a.vtl" opens "/data" with "a.vtl"
    // filled in. A blank path leaves Qt's starting folder.
    if (!path.trimmed().isEmpty()) {
        const QFileInfo current(path.trimmed());
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    // A path the caller refuses is said so first: the dialog's own question whether to replace
    // a file that exists would come before it, and a Yes there would replace nothing.
    const bool checked = request.save && request.refuse;
    if (checked)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const KeyboardReturn back;
    // The same dialog object is run again after a refusal or a No, so the user returns to the
    // folder and file type last shown. Cancelling leaves path and choice as the caller passed
    // them.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
        if (checked) {
            MessageRequest box;
            box.caption = request.title;
            box.text = request.refuse(chosen);
            if (!box.text.isEmpty()) {
                box.icon = MessageIcon::Stop;
                message(box);
                continue;
            }
            // Reached only when the caller has no objection. This question stands in for the one
            // switched off above, and any answer but Yes goes back to the dialog.
            if (QFileInfo::exists(chosen)) {
                box.text = QStringLiteral("%1 already exists. Do you want to replace it?")
                               .arg(QFileInfo(chosen).fileName());
                box.icon = MessageIcon::Question;
                box.buttons = Button::Yes | Button::No;
                box.defaultButton = Button::No;
                if (message(box) != Button::Yes)
                    continue;
            }
        }
        path = chosen;
        if (choices)
            choice = choices->currentIndex();
        return true;
    }
}

void QtPlatform::play(Sound)
{
    // Whatever sound is asked for, the system beep is played.
    QApplication::beep();
}

void QtPlatform::setHelpFile(const QString &name)
{
    // The name is only kept here and looked up in showHelp(), so a missing help file shows up when
    // help is first asked for.
    m_helpFile = name;
}

void QtPlatform::showHelp(HelpRequest request)
{
    const QString documentation = findHelpDocumentation(m_helpFile);
    if (!documentation.isEmpty()) {
        // The window is reused while the documentation found stays the same, and rebuilt when
        // setHelpFile() has led to another.
        if (!m_helpWindow || m_helpWindow->documentation() != documentation)
            m_helpWindow = std::make_unique<HelpWindow>(documentation);
        // A window that is not ready falls through to the notice below, as does a help file that
        // was not found.
        if (m_helpWindow->isReady()) {
            m_helpWindow->openAt(request);
            return;
        }
    }
    MessageRequest notice;
    notice.caption = QStringLiteral("Help");
    notice.text = QStringLiteral("The help file %1 could not be opened.").arg(m_helpFile);
    notice.icon = MessageIcon::Information;
    message(notice);
}

bool QtPlatform::openUrl(const QString &url)
{
    // The desktop's URL launcher, never a shell; only web addresses are handed to it.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A url without a scheme, such as a bare host name, has an empty scheme and is refused too.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(address);
}

void QtPlatform::halt(int exitCode)
{
    // Static destructors and exit handlers run, but the stack is not unwound: local objects of the
    // callers are not destroyed.
    std::exit(exitCode);
}

} // namespace vantrel::gui
