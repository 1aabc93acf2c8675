#include "data/gui/CsvConversionWindows.h"

#include "data/CsvConversion.h"
#include "dialogs/DialogFrame.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include <functional>

namespace vantrel {

QString SOURCENAME;
QString TARGETNAME;

namespace {

// Redrawing more often than this only slows a long conversion down.
constexpr qint64 kRedrawMilliseconds = 40;

// "Converting Record #:" and the count of records written, in a 107 x 33 window.
class ProgressWindow {
public:
    explicit ProgressWindow(const QString &caption)
        : m_window(QApplication::activeWindow(), QStringLiteral("CONVERTPROGRESS"), 107, 33,
                   layoutFont(QStringLiteral("MS Sans Serif"), 8))
    {
        m_window.setWindowTitle(caption);
        m_window.setWindowModality(Qt::ApplicationModal);
        m_window.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        m_window.setWindowFlag(Qt::WindowCloseButtonHint, false);
        m_window.addText(QStringLiteral("?CONVERTPROMPT"), 6, 12, 66, 10,
                         QStringLiteral("Converting Record #:"), m_window.font());
        m_counter = m_window.addText(QStringLiteral("?RECORDCOUNT"), 74, 12, 30, 10,
                                     QStringLiteral("0"), m_window.font());
    }

    void show()
    {
        m_window.show();
        redraw();
    }

    void setCount(std::int64_t count)
    {
        m_counter->setText(QString::number(count));
        if (m_sinceRedraw.elapsed() >= kRedrawMilliseconds)
            redraw();
    }

private:
    void redraw()
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceRedraw.restart();
    }

    DialogFrame m_window;
    QLabel *m_counter = nullptr;
    QElapsedTimer m_sinceRedraw;
};

void showBox(const QString &text)
{
    MessageRequest box;
    box.text = text;
    platform().message(box);
}

// Yes replaces the file, No leaves it and ends the command.
bool mayReplace(const QString &target, const QString &caption)
{
    if (!QFileInfo::exists(target))
        return true;
    MessageRequest box;
    box.text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                   .arg(QDir::toNativeSeparators(target));
    box.caption = caption;
    box.icon = MessageIcon::Question;
    box.buttons = Button::Yes | Button::No;
    box.defaultButton = Button::No;
    return platform().message(box) == Button::Yes;
}

using Converter = ConversionResult (*)(const QString &, const QString &, const ConversionOptions &);

void runConversion(const QString &caption, const FileDialogRequest &dialog,
                   QString (*targetName)(const QString &), Converter convert, bool soundPerRecord)
{
    ProgressWindow window(caption);
    QString chosen = SOURCENAME;
    if (!platform().fileDialog(dialog, chosen))
        return;
    SOURCENAME = chosen;
    TARGETNAME = targetName(SOURCENAME);
    if (!mayReplace(TARGETNAME, caption))
        return;

    window.show();
    ConversionOptions options;
    options.replaceExisting = true; // asked above
    options.progress = [&](std::int64_t written) {
        if (soundPerRecord)
            platform().play(Sound::Exclamation);
        window.setCount(written);
    };
    const ConversionResult result = convert(SOURCENAME, TARGETNAME, options);
    if (!result.ok())
        showBox(result.message());
}

} // namespace

void TOCSV()
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select File to Convert to .CSV");
    dialog.filter = QStringLiteral("Vantrel|*.VTL|ALL|*.*");
    dialog.mustExist = true;
    runConversion(QStringLiteral("Converting File"), dialog, csvTargetName, convertToCsv, true);
}

void FROMCSV()
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select File to Convert from .CSV");
    dialog.filter = QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*");
    dialog.mustExist = true;
    runConversion(QStringLiteral("Converting File from .CSV"), dialog, collectionTargetName,
                  convertFromCsv, false);
}

} // namespace vantrel
