/*
 * Shows fixed messages with a single OK button. Each public function takes a common spec from
 * noticeSpec, adds its texts and button, and passes the result to runNotice, which blocks until
 * the window closes. Nothing is returned, since a notice has only one answer.
 */
#include "dialogs/Notices.h"

#include "dialogs/NoticesControls.h"
#include "platform/gui/Window.h"

namespace vantrel {

namespace {

using namespace gui;

// The spec must contain a control named notices::Ok: both the closing event and the initial focus
// are tied to that name.
void runNotice(const WindowSpec &windowLayout, QWidget *parent)
{
    Window window(windowLayout, parent);
    window.setProcedure([&window](const Event &event) {
        window.setIcon(QStringLiteral("dareveda.ico"));
        if (event.kind == EventKind::Accepted && event.control == notices::Ok)
            window.post(EventKind::CloseWindow);
    });
    window.open();
    window.focus(notices::Ok);
    window.run();
}

// Leaves the control list empty for the caller to fill. The bold 8-point font set here is the
// window's, so a text that needs another one, such as the red heading, asks for it with withFont.
WindowSpec noticeSpec(const QString &label, const QString &caption, int width, int height)
{
    WindowSpec windowLayout;
    windowLayout.label = label;
    windowLayout.caption = caption;
    windowLayout.width = width;
    windowLayout.height = height;
    windowLayout.font = font(QStringLiteral("MS Sans Serif"), 8, true);
    windowLayout.icon = QStringLiteral("dareveda.ico");
    return windowLayout;
}

} // namespace

void NEWFILEOPENED(QWidget *parent)
{
    WindowSpec windowLayout = noticeSpec("P1$NEWFILE", "New File Opened", 202, 180);
    windowLayout.controls.push_back(Control::text({}, 60, 8, kAuto, kAuto, "First Time User")
                                        .withFont(font("Ariel", 14, true, kRed)));
    // Heights in dialog units: lines of a paragraph are 10 apart and paragraphs 20, as from 37 to
    // 57.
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
        windowLayout.controls.push_back(Control::text({}, 12, line.y, kAuto, kAuto, line.text));
    // The button starts 10 below the last line and ends at 157 + 14 = 171, inside the height of
    // 180. Another line of text means moving the button and raising the height with it.
    windowLayout.controls.push_back(
        Control::button(notices::Ok, 80, 157, 40, 14, "&OK").defaultButton());
    runNotice(windowLayout, parent);
}

void PRESSADD(QWidget *parent)
{
    WindowSpec windowLayout = noticeSpec("P1$PRESSADD", "How to Add Software Entries", 155, 65);
    windowLayout.controls.push_back(
        Control::text({}, 12, 14, kAuto, kAuto, "Please press ADD to enter new software."));
    windowLayout.controls.push_back(
        Control::button(notices::Ok, 57, 45, 40, 14, "&OK").defaultButton());
    runNotice(windowLayout, parent);
}

} // namespace vantrel
