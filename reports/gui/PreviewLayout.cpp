/*
 * Describes the preview window and its two dialogs as data: size, menus, status zones and
 * controls, without opening anything. previewLayout takes its menus from previewMenus, which
 * builds the Zoom menu from the table in zoomModes. Controls and menu items carry use names, by
 * which the code that runs the windows finds them, and the page count passed in sets the limits of
 * the page boxes.
 */
#include "reports/gui/PreviewLayout.h"

#include "reports/gui/ReportWindowNames.h"

#include <algorithm>

namespace vantrel::reports::gui::preview {

namespace {

using namespace vantrel::gui;

const QColor kAreaGray(128, 128, 128);

// Without a message the item is left as it is, which is the case for Previous Page(s) and for the
// zoom items.
MenuItemSpec item(const char *text, const char *useName, const char *message = nullptr)
{
    MenuItemSpec item = MenuItemSpec::item(QString::fromLatin1(text), QString::fromLatin1(useName));
    if (message)
        item.withMessage(QString::fromLatin1(message));
    return item;
}

// A window of the preview's font.
WindowSpec previewWindow(const char *label, const char *caption, int width, int height)
{
    // Sets only what the three windows share in kind: label, caption, size and font. Status zones,
    // menus and controls are added by each layout function.
    WindowSpec layout;
    layout.label = QString::fromLatin1(label);
    layout.caption = QString::fromLatin1(caption);
    layout.width = width;
    layout.height = height;
    layout.font = font(QStringLiteral("MS Sans Serif"), 10);
    return layout;
}

// The Zoom items are built first, from the same table that describes the zooms, so a row added
// there also appears in the menu. Each can carry a check mark, unlike the items of File and View.
std::vector<MenuSpec> previewMenus()
{
    using namespace reportpreview;
    const MenuItemSpec separator = MenuItemSpec::separator();
    std::vector<MenuItemSpec> zoomItems;
    for (const ZoomModeInfo &mode : zoomModes()) {
        zoomItems.push_back(item(mode.menuText, mode.item).withCheck());
        // The count includes the separators already added. No Zoom makes it 1 and its separator 2,
        // Page Width makes it 3 and its separator 4, and 50 Percent makes it 5, so no more follow.
        // This relies on those two being the first rows of the table.
        if (zoomItems.size() <= 3) // No Zoom and Page Width stand apart from the fixed zooms
            zoomItems.push_back(separator);
    }
    // Save as PDF, Jump to a page and Change Display have no button on the tool bar, so among
    // these layouts they are offered by the menu alone.
    return {
        {QStringLiteral("&File"),
         FileMenu,
         {item("&Print", Print, "Print the report"),
          item("&Save as PDF...", SaveAsPdf, "Save the report as a PDF file"), separator,
          item("E&xit", Exit, "Exit without printing the report")}},
        {QStringLiteral("&View"),
         ViewMenu,
         {item("&Next Page(s)", Next, "View the next page or pages of the report"),
          item("&Previous Page(s)", Previous), separator,
          item("&Jump to a page", Jump, "Jump to a specific page of the report"), separator,
          item("&Change Display", ChangeDisplay, "Change the number of pages displayed")}},
        {QStringLiteral("&Zoom"), ZoomMenu, zoomItems},
    };
}

} // namespace

// The rows stand in menu order, each with the use name of its menu item. The number is the scale
// of a fixed zoom, 0.5 for 50%; No Zoom and Page Width have 0 because they have no fixed scale, so
// it must not be used as a factor for them.
const std::array<ZoomModeInfo, 7> &zoomModes()
{
    using namespace reportpreview;
    // Static, so the reference handed out stays valid after the call.
    static constexpr std::array<ZoomModeInfo, 7> modes{{
        {ZoomNoZoom, "No &Zoom", "No Zoom", 0, "No Zoom"},
        {ZoomPageWidth, "Page &Width", "Page Width", 0, "Zoom (Page Width)"},
        {Zoom50, "&50 Percent", "50%", 0.5, "Zoom (50%)"},
        {Zoom75, "&75 Percent", "75%", 0.75, "Zoom (75%)"},
        {Zoom100, "&100 Percent", "100%", 1.0, "Zoom (100%)"},
        {Zoom200, "&200 Percent", "200%", 2.0, "Zoom (200%)"},
        {Zoom300, "&300 Percent", "300%", 3.0, "Zoom (300%)"},
    }};
    return modes;
}

WindowSpec previewLayout(int pageCount)
{
    using namespace reportpreview;
    // As wide as the window may be at the narrowest; it opens maximised.
    WindowSpec layout = previewWindow("REPORTPREVIEW", "Report Preview", 315, 60);
    layout.icon = QStringLiteral("print.ico"); // the Print button's picture
    layout.maximised = true;
    layout.resizable = true;
    layout.maximiseBox = true;
    // The Print and Exit buttons below run commands of these menus by use name, so the two items
    // must keep the names the buttons give.
    layout.menus = previewMenus();
    // Zone 1 the messages of menu items and controls, zone 2 the page, zone 3 the zoom.
    layout.statusZones = {0, 90, 70};
    // A single page leaves no other number to enter, so the message is blank; 12 pages give "Enter
    // a page number from 1 to 12".
    const QString pageMessage =
        pageCount == 1 ? QString()
                       : QStringLiteral("Enter a page number from 1 to %1").arg(pageCount);
    // The page box counts from 1, so its upper limit is held at 1 or more; a count of 0 would
    // otherwise put the upper limit below the lower. The last box on the bar ends at 222, well
    // inside the width of 315. The page panel starts where the bar ends and takes the height that
    // is left.
    layout.controls = {
        // The tool bar along the top; its buttons give the menus' commands. Each prompt sits
        // two units below its box's top, level with the number in the box.
        Control::button(PrintButton, 3, 2, 14, 14)
            .withPicture(QStringLiteral("print.ico"))
            .withTip(QStringLiteral("Print this report"))
            .withMessage(QStringLiteral("Print the report"))
            .runs(Print)
            .makeFlat()
            .noTabStop(),
        Control::button(ExitButton, 19, 2, 14, 14)
            .withPicture(QStringLiteral("exit.ico"))
            .withTip(QStringLiteral("Exit without printing the report"))
            .withMessage(QStringLiteral("Exit without printing the report"))
            .runs(Exit)
            .makeFlat()
            .noTabStop(),
        Control::button(ZoomButton, 37, 2, 14, 14)
            .withPicture(QStringLiteral("zoom.ico"))
            .withTip(QStringLiteral("Zoom in on a page of the report"))
            .makeFlat()
            .noTabStop(),
        Control::text({}, 60, 5, kAuto, kAuto, QStringLiteral("&Page:")),
        Control::spin(CurrentPage, 85, 3, 33, 12, 1, std::max(1, pageCount))
            .boundedTo(4)
            .withMessage(pageMessage),
        Control::text({}, 123, 5, kAuto, kAuto, QStringLiteral("&Across:")),
        Control::spin(PagesAcross, 152, 3, 20, 12, 1, 10)
            .boundedTo(2)
            .withMessage(QStringLiteral("Select the number of thumbnails in a row")),
        Control::text({}, 177, 5, kAuto, kAuto, QStringLiteral("&Down:")),
        Control::spin(PagesDown, 202, 3, 20, 12, 1, 10)
            .boundedTo(2)
            .withMessage(QStringLiteral("Select the number of thumbnails in a column")),
        // The pages below it: the window fills it with thumbnails or the zoomed page.
        Control::panel(PageArea, 0, kToolBarHeight, layout.width, layout.height - kToolBarHeight,
                       Bevel::Flat)
            .fill(kAreaGray),
    };
    return layout;
}

// Takes the same page limits as the preview's own page box, 1 to pageCount and at least 1, so both
// accept the same pages.
WindowSpec jumpToPageLayout(int pageCount)
{
    using namespace jumptopage;
    WindowSpec layout = previewWindow("PREVIEW:JUMPTOPAGE", "Jump to a Report Page", 181, 26);
    layout.statusZones = {0}; // the controls' messages
    // All in one row within the width of 181: the box ends at 80, OK runs from 89 to 129 and
    // Cancel from 134 to 174.
    layout.controls = {
        Control::text({}, 5, 8, kAuto, kAuto, QStringLiteral("&Page:")),
        Control::spin(JumpPage, 30, 7, 50, 12, 1, std::max(1, pageCount))
            .boundedTo(5)
            .withMessage(QStringLiteral("Select a page of the report")),
        Control::button(OkButton, 89, 7, 40, 12, QStringLiteral("OK"))
            .defaultButton()
            .withMessage(QStringLiteral("Jump to the selected page")),
        Control::button(CancelButton, 134, 7, 40, 12, QStringLiteral("Cancel"))
            .withMessage(QStringLiteral("Cancel this selection")),
    };
    return layout;
}

// Both boxes run from 1 to 10, as Across and Down on the preview's tool bar do. Change the limits
// in both places together, or one window could give a number the other does not take.
WindowSpec selectDisplayLayout()
{
    using namespace selectdisplay;
    WindowSpec layout =
        previewWindow("PREVIEW:SELECTDISPLAY", "Change the Report Display", 141, 64);
    // Each box stands inside its own frame: 13 to 63 within 7 to 69, and 79 to 129 within 72 to
    // 134. The frames' captions take the place of prompts, so the boxes are given names of their
    // own.
    layout.controls = {
        Control::optionGroup({}, 3, 2, 135, 43, QStringLiteral("Pages Displayed")).withBox(),
        Control::optionGroup({}, 7, 10, 62, 32, QStringLiteral("Across")).withBox(),
        Control::spin(PagesAcross, 13, 22, 50, 12, 1, 10)
            .boundedTo(2)
            .named(QStringLiteral("Pages across")),
        Control::optionGroup({}, 72, 10, 62, 32, QStringLiteral("Down")).withBox(),
        Control::spin(PagesDown, 79, 22, 50, 12, 1, 10)
            .boundedTo(2)
            .named(QStringLiteral("Pages down")),
        Control::button(Ok, 98, 47, 40, 14, QStringLiteral("OK")).defaultButton(),
    };
    return layout;
}

} // namespace vantrel::reports::gui::preview
