#include "dialogs/FindDialog.h"

#include "data/Cp1252.h"
#include "dialogs/DialogFrame.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace vantrel {

QString FINDSTRING = QString(kFindStringWidth, QLatin1Char(' '));
std::uint8_t IGNORECASE = 0;

namespace {

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

QString padded(const QString &text)
{
    return text.left(kFindStringWidth).leftJustified(kFindStringWidth, QLatin1Char(' '));
}

// The collection holds Windows-1252 text: a character outside it could never be found.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return cp1252::canEncode(input) ? Acceptable : Invalid;
    }
};

// Escape means Cancel; the close box only ends the dialog, leaving the globals as they stand.
class FindWindow : public DialogFrame {
public:
    using DialogFrame::DialogFrame;
    QPushButton *cancel = nullptr;
    bool finishing = false; // the entry losing the focus as the window closes stores nothing

    void done(int result) override
    {
        finishing = true;
        DialogFrame::done(result);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cancel)
            cancel->click();
        else
            DialogFrame::keyPressEvent(event);
    }
};

} // namespace

FindRequest currentFindRequest()
{
    return {withoutTrailingBlanks(FINDSTRING), IGNORECASE != 0};
}

FindRequest GETFINDSTRING(QWidget *parent)
{
    FindWindow window(parent, "P1$FIND", 202, 72, layoutFont("MS Sans Serif", 8));
    window.setWindowTitle("Find Matching Entries");

    QLabel *prompt = window.addText({}, 7, 14, kAutoSize, kAutoSize, "&Find what:", window.font());

    auto *entry = new QLineEdit(&window);
    entry->setObjectName(kFindStringControl);
    entry->setMaxLength(kFindEntryLength);
    entry->setValidator(new Cp1252Validator(entry));
    entry->setText(withoutTrailingBlanks(FINDSTRING));
    entry->selectAll();
    window.place(entry, 47, 12, 129, 12);
    prompt->setBuddy(entry);

    auto *ignoreCase = new QCheckBox("&Ignore Upper/Lower Case", &window);
    ignoreCase->setObjectName(kIgnoreCaseControl);
    ignoreCase->setChecked(IGNORECASE != 0);
    window.place(ignoreCase, 47, 33);

    QPushButton *ok = window.addButton("?OK", 47, 51, 40, 14, "&OK");
    ok->setDefault(true);
    QPushButton *cancel = window.addButton("?CANCEL", 119, 51, 40, 14, "&Cancel");
    window.cancel = cancel;

    // Like every bound control, the entry stores its text when it is left or Enter
    // is pressed, and the check box its state when it is clicked.
    QObject::connect(entry, &QLineEdit::editingFinished, [&window, entry] {
        if (!window.finishing)
            FINDSTRING = padded(entry->text());
    });
    QObject::connect(ignoreCase, &QCheckBox::toggled,
                     [](bool checked) { IGNORECASE = checked ? 1 : 0; });
    QObject::connect(ok, &QPushButton::clicked, &window, [&window, entry] {
        FINDSTRING = padded(entry->text());
        window.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &window, [&window] {
        FINDSTRING = padded({});
        window.done(QDialog::Rejected);
    });

    entry->setFocus();
    window.exec();
    return currentFindRequest();
}

} // namespace vantrel
