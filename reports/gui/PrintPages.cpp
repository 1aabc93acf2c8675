/*
 * Asks which pages to print in a dialog and leaves the answer in the session. The event procedure
 * keeps a local all-pages flag and two page numbers, and copies them to the session when Print is
 * chosen. PRINTOK must be read first, since after a cancel the range fields still hold their
 * earlier values.
 */
#include "reports/gui/PrintPages.h"

#include "platform/gui/Window.h"
#include "reports/gui/ReportWindowNames.h"

namespace vantrel::reports::gui {

namespace {

using namespace vantrel::gui;
using namespace printpages;

// The order of the options gives their numbers within PrintRange: All Pages is 1 and Range is 2,
// as PRINTPAGES uses them.
WindowSpec printPagesLayout()
{
    WindowSpec layout;
    layout.label = QStringLiteral("PRINTPAGES");
    layout.caption = QStringLiteral("Choose Pages to Print");
    layout.width = 150;
    layout.height = 130;
    layout.font = font(QStringLiteral("MS Sans Serif"), 8);
    layout.icon = QStringLiteral("dareveda.ico");
    layout.controls = {
        Control::text({}, 15, 10, kAuto, kAuto, QStringLiteral("Choose Print Range"))
            .withFont(font(QStringLiteral("MS Sans Serif"), 14, true, kNavy)),
        Control::optionGroup(PrintRange, 15, 30, 120, 72, QStringLiteral("Print Range")).withBox(),
        Control::option(AllPages, PrintRange, 20, 42, 50, 12, QStringLiteral("All Pages")),
        Control::option(Range, PrintRange, 20, 66, 50, 12, QStringLiteral("Range")),
        Control::entry(FromPage, 80, 66, 40, 12, Picture::number(6)),
        Control::entry(ToPage, 80, 84, 40, 12, Picture::number(6)),
        Control::button(Ok, 38, 110, 35, 14, QStringLiteral("Print")).defaultButton(),
        Control::button(Cancel, 78, 110, 35, 14, QStringLiteral("Cancel")),
    };
    return layout;
}

} // namespace

void PRINTPAGES(ReportSession &session, QWidget *parent)
{
    // The bound entries and the event procedure refer to these locals, so they must live until
    // run() returns.
    std::uint8_t ALLPAGES = 1;
    std::int32_t FROMPAGE = 0;
    std::int32_t TOPAGE = 0;
    Window window(printPagesLayout(), parent);
    window.bind(FromPage, bindNumber(FROMPAGE));
    window.bind(ToPage, bindNumber(TOPAGE));
    session.PRINTOK = 0; // closing the dialog any other way than by Print cancels

    // Changes the flag and both entries together, so page numbers can be typed just when a range
    // is chosen.
    auto chooseAll = [&](bool all) {
        ALLPAGES = all ? 1 : 0;
        window.setDisabled(FromPage, all);
        window.setDisabled(ToPage, all);
    };
    window.setProcedure([&](const Event &event) {
        const bool selected =
            event.kind == EventKind::Selected || event.kind == EventKind::Accepted;
        if (selected && event.control == AllPages) {
            chooseAll(true);
        } else if (selected && event.control == Range) {
            chooseAll(false);
        } else if (event.kind == EventKind::Accepted && event.control == PrintRange) {
            // An event of the group itself doesn't say which option is meant, so the group is
            // asked; anything but 2 counts as all pages.
            chooseAll(window.selectedOption(PrintRange) != 2);
        } else if (event.kind == EventKind::Accepted && event.control == Ok) {
            // Both entries are updated before FROMPAGE and TOPAGE, which are bound to them, are
            // read below.
            window.update(FromPage);
            window.update(ToPage);
            session.PRINTOK = 1;
            // Range with 3 and 5 typed answers 3 and 5; All Pages answers -1 and -1, whatever the
            // entries hold.
            session.PRINTPROPFROM = ALLPAGES == 1 ? -1 : FROMPAGE;
            session.PRINTPROPTO = ALLPAGES == 1 ? -1 : TOPAGE;
            window.post(EventKind::CloseWindow);
        } else if (event.kind == EventKind::Accepted && event.control == Cancel) {
            session.PRINTOK = 0;
            window.post(EventKind::CloseWindow);
        }
    });
    window.selectOption(PrintRange, 1);
    // Matches the option selected above, so the dialog opens with both entries disabled.
    chooseAll(true);
    window.display();
    window.open();
    window.focus(AllPages);
    window.run();
}

} // namespace vantrel::reports::gui
