#include "dialogs/Notices.h"

#include "dialogs/DialogFrame.h"

#include <QPushButton>

namespace vantrel {

namespace {

void addOk(DialogFrame &window, int x, int y)
{
    QPushButton *ok = window.addButton("?OK", x, y, 40, 14, "&OK");
    ok->setDefault(true);
    ok->setFocus();
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
}

} // namespace

void NEWFILEOPENED(QWidget *parent)
{
    const QFont font = layoutFont("MS Sans Serif", 8, true);
    DialogFrame window(parent, "P1$NEWFILE", 202, 180, font);
    window.setWindowTitle("New File Opened");

    window.addText({}, 60, 8, kAutoSize, kAutoSize, "First Time User",
                   layoutFont("Ariel", 14, true), kRed);
    static const struct {
        int y;
        const char *text;
    } lines[] = {
        {27, "A New Vantrel File was opened using the"},
        {37, "name 'NewFile.vtl'.  "},
        {57, "If you would like to rename this file, use the"},
        {67, "File Menu command 'Save Vantrel File As..'"},
        {77, "and give the file a different name."},
        {97, "If you would like to open an existing file, use the"},
        {107, "File Menu command 'Open Vantrel File'."},
        {127, "When you open this program in the future, it will"},
        {137, "automatically open the last Vantrel file you"},
        {147, "used."},
    };
    for (const auto &line : lines)
        window.addText({}, 12, line.y, kAutoSize, kAutoSize, line.text, font);
    addOk(window, 80, 157);
    window.exec();
}

void PRESSADD(QWidget *parent)
{
    const QFont font = layoutFont("MS Sans Serif", 8, true);
    DialogFrame window(parent, "P1$PRESSADD", 155, 65, font);
    window.setWindowTitle("How to Add Software Entries");
    window.addText({}, 12, 14, kAutoSize, kAutoSize, "Please press ADD to enter new software.",
                   font);
    addOk(window, 57, 45);
    window.exec();
}

} // namespace vantrel
