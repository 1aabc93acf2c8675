/*
 * Describes the main window as data: two constant tables and a few naming functions feed
 * mainWindowSpec(), which returns a gui::WindowSpec holding the menus and an ordered list of
 * controls. MainWindow::startUp() takes that spec, may replace its size, and builds the
 * gui::Window from it. When the client area is wider than 429 units, MainWindow::RESOLUTION()
 * walks formFields() and toolButtons() again and moves the controls by use name. The naming
 * functions are therefore the link between the two passes: a control has to be created here under
 * the same name that RESOLUTION() asks for.
 */
#include "app/MainLayout.h"

#include "resources/ResourceNames.h"

namespace vantrel {

using gui::Align;
using gui::Bevel;
using gui::font;
using gui::kAuto;
using gui::kNavy;
using gui::MenuItemSpec;
using gui::MenuSpec;
using gui::Picture;
using gui::Control::button;
using gui::Control::checkBox;
using gui::Control::combo;
using gui::Control::entry;
using gui::Control::image;
using gui::Control::list;
using gui::Control::option;
using gui::Control::optionGroup;
using gui::Control::panel;
using gui::Control::sheet;
using gui::Control::tab;
using gui::Control::text;

namespace {

const QString kAriel = QStringLiteral("Ariel");
const QString kSansSerif = QStringLiteral("MS Sans Serif");

// Decodes the text as UTF-8 into a string of its own, so the result does not depend on the
// lifetime of the argument. A null pointer gives a null QString, which is Qt's rule for fromUtf8.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

MenuItemSpec item(const char *text, const char *useName)
{
    return MenuItemSpec::item(q(text), q(useName));
}

// The key that acts and the text that is shown are separate arguments and nothing compares them.
// Changing Qt::Key_O for Open, say, means changing "Ctrl O" beside it too, or the menu announces a
// key that does something else.
MenuItemSpec item(const char *text, const char *useName, QKeyCombination key, const char *shown)
{
    return MenuItemSpec::item(q(text), q(useName), QKeySequence(key), q(shown));
}

// Builds the whole menu bar anew on each call, in display order. The use name of an item is also
// what a tool button gives as its command, so renaming one here affects toolButtons() as well.
std::vector<MenuSpec> menus()
{
    // One separator value is enough, because the braced lists below copy it into each place where
    // it stands.
    const MenuItemSpec separator = MenuItemSpec::separator();
    return {
        {q("&File"),
         mainctl::File,
         {item("&New Vantrel File...", mainctl::FileNew),
          item("&Open Vantrel File ...", mainctl::FileOpen, Qt::CTRL | Qt::Key_O, "Ctrl O"),
          MenuItemSpec::listMenu(q("Open &Recent"), mainctl::FileRecent),
          item("&Save Vantrel File As ...", mainctl::FileSaveAs), separator,
          item("Convert To .CSV (comma-delimited) File...", mainctl::ConvertToCsv),
          item("Convert From .CSV (comma-delimited) File...", mainctl::ConvertFromCsv), separator,
          item("Export for Spreadsheet...", mainctl::ExportSpreadsheet),
          item("Import from Spreadsheet...", mainctl::ImportSpreadsheet), separator, separator,
          item("E&xit", mainctl::FileExit, Qt::CTRL | Qt::Key_Q, "Ctrl Q")}},
        {q("&Software"),
         mainctl::Kestrum,
         {item("&New", mainctl::KestrumNew, Qt::CTRL | Qt::Key_N, "Ctrl N"),
          item("Duplicate", mainctl::KestrumDuplicate, Qt::CTRL | Qt::Key_M, "Ctrl M"),
          item("&Delete", mainctl::KestrumDelete, Qt::CTRL | Qt::Key_D, "Ctrl D"),
          item("&Save", mainctl::KestrumSave, Qt::CTRL | Qt::Key_S, "Ctrl S"),
          item("&Undo", mainctl::KestrumUndo, Qt::CTRL | Qt::Key_U, "Ctrl U"),
          item("&Find", mainctl::KestrumFind, Qt::CTRL | Qt::Key_F, "Ctrl F")}},
        {q("&Graphics"),
         mainctl::Graphics,
         {item("View Graphic", mainctl::GraphicView, Qt::CTRL | Qt::Key_I, "Ctrl I"), separator,
          item("New Graphic", mainctl::GraphicNew, Qt::CTRL | Qt::Key_G, "Ctrl G")}},
        {q("&Labels"),
         mainctl::Labels,
         {item("Print Diskette Labels 1 (2.75\" x 2.75\")", mainctl::Diskette51961),
          item("Print Diskette Labels 2 (2.75\" x 2.75\")", mainctl::Diskette51962),
          item("Print Diskette Labels 3 (2.75\" x 2.75\")", mainctl::Diskette51963), separator,
          item("Print Address Labels (1\" x 2.63\")", mainctl::Avery5160),
          item("Print Business Cards (2\" x 3.5\")", mainctl::BusinessCards5371),
          item("Print Note Cards (3.75\" x 5\")", mainctl::NoteCard5315),
          item("Print Return Address Labels (.5\" x 1.75\")", mainctl::ReturnAddress5167),
          item("Print File Folder Labels (.5\" x 3\")", mainctl::FileFolder5066)}},
        {q("&Reports"),
         mainctl::Reports,
         {item("Custom Report", mainctl::CustomReport),
          separator,
          item("Print Title List", mainctl::PrintTitleList),
          separator,
          item("Print Sorted by Title - Short Report", mainctl::JustTitleReport),
          item("Print Sorted by Supplier - Short Report", mainctl::JustArtistReport),
          item("Print Sorted by Category - Short Report", mainctl::JustCategoryReport),
          item("Print Sorted by Support - Short Report", mainctl::JustRatingReport),
          item("Print Sorted by Location - Short Report", mainctl::JustLocationReport),
          item("Print Sorted by Install Date - Short Report", mainctl::JustDateReport),
          item("Print Sorted by Serial # - Short Report", mainctl::JustMediaReport),
          item("Print Sorted by Email - Short Report", mainctl::JustLabelReport),
          item("Print Sorted by Custom1 - Short Report", mainctl::JustCustom1Report),
          item("Print Sorted by Custom2 - Short Report", mainctl::JustCustom2Report),
          item("Print Sorted by User - Short Report", mainctl::JustLentToReport),
          item("Print Sorted by Buy Date - Short Report", mainctl::JustLentDateReport),
          separator,
          item("Print Sorted by Value - Short Report", mainctl::JustValueReport),
          separator,
          item("Print Sorted by Title - All Fields Included", mainctl::TitleReport),
          item("Print Sorted by Title - Notes Included", mainctl::TitleReviewReport)}},
        {q("&Custom Fields"),
         mainctl::CustomFieldsMenu,
         {item("Set up Custom Field Names", mainctl::CustomFields)}},
        {q("&Help"),
         mainctl::Help,
         {item("&How to Use Vantrel ...", mainctl::HelpContents, QKeyCombination(Qt::Key_F1), "F1"),
          item("&Search Vantrel Help...", mainctl::HelpSearch), separator,
          item("&Go to Vantrel Home Page...", mainctl::Vantrel), separator,
          item("&Go to Brimwell Software...", mainctl::BrimwellSoftware), separator,
          item("&About Vantrel ...", mainctl::HelpAbout)}},
    };
}

} // namespace

// The table is built on the first call and the same vector is returned from then on, so the
// reference stays valid and both layout passes see the fields in one order.
const std::vector<FormField> &formFields()
{
    // The first number is the caption slot, not the position: slot 6 follows slot 3 because the
    // two share row 96. Left fields from row 96 down end at 239 + 70 = 309, short of the right
    // captions at 317. Right fields end at 355 + 50 = 405, and COPYDATE keeps that edge with 365 +
    // 40. RESOLUTION() gives COPYDATE the usual 355 and 50 instead. The last row ends at 214 + 12
    // = 226, inside the panel's lower edge at 231.
    static const std::vector<FormField> fields = {
        {1, Field::TITLE, 63, false, 239, 150, Picture::text(100), false},
        {2, Field::CATEGORY, 80, false, 239, 100, Picture::text(80), true},
        {3, Field::ARTIST, 96, false, 239, 70, Picture::text(80), true},
        {6, Field::RATING, 96, true, 355, 50, Picture::text(50), false},
        {4, Field::LOCATION, 113, false, 239, 70, Picture::text(80), false},
        {7, Field::LENGTH, 113, true, 355, 50, Picture::text(50), false},
        {5, Field::MEDIA, 130, false, 239, 70, Picture::text(80), false},
        {8, Field::VALUE, 130, true, 355, 50, Picture::currency(), false},
        {9, Field::LABEL, 147, false, 239, 70, Picture::text(50), false},
        {10, Field::COPYDATE, 147, true, 365, 40, Picture::date(), false},
        {11, Field::ENGINEER, 164, false, 239, 70, Picture::text(50), false},
        {17, Field::CUSTOM1, 164, true, 355, 50, Picture::text(50), false},
        {12, Field::PRODUCER, 181, false, 239, 70, Picture::text(80), false},
        {18, Field::CUSTOM2, 181, true, 355, 50, Picture::text(50), false},
        {13, Field::CONDITION, 197, false, 239, 70, Picture::text(80), false},
        {14, Field::BUYPRICE, 197, true, 355, 50, Picture::currency(), false},
        {15, Field::LENTTO, 214, false, 239, 70, Picture::text(80), false},
        {16, Field::LENDDATE, 214, true, 355, 50, Picture::date(), false},
    };
    return fields;
}

// Takes the name from the record's own field table, so the control follows the field and no second
// list of names needs to be kept in step.
QString fieldUseName(Field field)
{
    return QStringLiteral("?MOV:") + QString::fromLatin1(fieldInfo(field).name);
}

QString captionUseName(int slot)
{
    return QStringLiteral("?FC%1").arg(slot);
}

// Design units, before any scaling. On a large screen RESOLUTION() multiplies the result by 1.55,
// so 203 becomes 315 and 317 becomes 491.
int captionX(const FormField &field)
{
    return field.right ? 317 : 203;
}

const std::array<ToolButton, 8> &toolButtons()
{
    // The two numbers after the label's use name are its x in the normal and in the large layout;
    // they are set by hand because labels differ in length while the buttons stand 25 units apart.
    // Array order decides the button's place, so inserting an entry shifts the ones after it, and
    // their label positions must be moved by hand.
    static const std::array<ToolButton, 8> buttons{{
        {mainctl::New, "bluedisk.ICO", "Add New Software", "ADD", mainctl::AddPic, 207, 207,
         nullptr},
        {mainctl::Duplicate, "copydisk.ICO", "Create Duplicate Software", "COPY", mainctl::CopyPic,
         230, 230, nullptr},
        {mainctl::Delete, "cancel.ICO", "Delete Software", "DELETE", mainctl::DeletePic, 255, 254,
         mainctl::KestrumDelete},
        {mainctl::Save, "file1.ICO", "Save Software Contents", "SAVE", mainctl::SavePic, 280, 281,
         mainctl::KestrumSave},
        {mainctl::Undo, "undo.ICO", "Undo Last Operation", "UNDO", mainctl::UndoPic, 305, 305,
         mainctl::KestrumUndo},
        {mainctl::Find, "gFind.ICO", "Find Matching Software", "FIND", mainctl::FindPic, 330, 332,
         mainctl::KestrumFind},
        {mainctl::Comment, "bluewrite.ico", "Notes About Software", "NOTES", mainctl::NotesPic, 354,
         355, nullptr},
        {mainctl::SongsWindow, "comp1.ico", "System Requirements", "SYSTEM", mainctl::CastPic, 380,
         379, nullptr},
    }};
    return buttons;
}

// Takes 1 to 26 and does not check the range: 1 gives "?A", 26 gives "?Z".
QString letterUseName(int letter)
{
    // Letter 11 is K, the one name that does not follow the pattern. Only the use name differs;
    // the button's text is still a plain "K".
    if (letter == 11)
        return QStringLiteral("?KA");
    return QStringLiteral("?") + QChar(u'A' + (letter - 1));
}

gui::WindowSpec mainWindowSpec()
{
    gui::WindowSpec layout;
    layout.label = QStringLiteral("RAVELMONT");
    layout.caption = QStringLiteral("Vantrel");
    // The size in design units. The sheet ends at 3 + 417 = 420 by 3 + 249 = 252, just inside it.
    // startUp() overwrites width, height and the maximised flag when it was given a size to open
    // with.
    layout.width = 425;
    layout.height = 255;
    layout.font = font(kSansSerif, 8);
    layout.icon = QStringLiteral("dareveda.ico");
    layout.modal = false;
    layout.centred = false;
    layout.maximised = true;
    layout.resizable = true;
    layout.maximiseBox = true;
    layout.menus = menus();

    auto &c = layout.controls;
    c.push_back(sheet(mainctl::Sheet, 3, 3, 417, 249).named(q("Categories")));
    // This is the first tab, which startUp() selects by the number 1. Tabs for the categories
    // follow it once a collection is loaded.
    c.push_back(tab(mainctl::AllTab, mainctl::Sheet, q("ALL")));

    c.push_back(optionGroup(mainctl::Letter, 9, 14, 347, 22));
    // Letters count from 1, as letterUseName() expects, while the picture names are indexed from
    // 0. Each button is 13 wide and touches the next: A starts at 9, Z at 9 + 13 * 25 = 334 and
    // ends at 347.
    for (int letter = 1; letter <= 26; ++letter) {
        const auto picture = pictures::kLetterNames[letter - 1];
        // The picture name is passed with its length, so the conversion does not rely on a
        // terminating zero.
        c.push_back(option(letterUseName(letter), mainctl::Letter, 9 + 13 * (letter - 1), 235, 13,
                           13, QString(QChar(u'A' + (letter - 1))))
                        .withPicture(QString::fromLatin1(picture.data(), picture.size()))
                        .withTip(QString(QChar(u'A' + (letter - 1)))));
    }

    const auto &buttons = toolButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ToolButton &b = buttons[i];
        // The x comes from the index: the first button stands at 205 and the eighth at 205 + 25 *
        // 7 = 380. An entry without a command passes an empty string to runs(), since q() would
        // otherwise be given the null pointer.
        c.push_back(button(q(b.useName), 205 + 25 * static_cast<int>(i), 20, 25, 25, q(b.label))
                        .withPicture(q(b.picture))
                        .withTip(q(b.tip))
                        .withFont(font(kSansSerif, 5))
                        .runs(b.command ? q(b.command) : QString()));
    }
    // A second pass places the label texts, so all the buttons precede all the labels in the
    // control list. Their y of 45 is the buttons' lower edge, 20 + 25.
    for (const ToolButton &b : buttons)
        c.push_back(text(q(b.labelUse), b.labelX, 45, kAuto, kAuto, q(b.label))
                        .withFont(font(kAriel, 9, true, kNavy)));

    c.push_back(image(mainctl::Image, 0, 0, kAuto, kAuto, q("noimage.gif")));
    c.push_back(button(mainctl::ImageButton, 0, 0, kAuto, kAuto, q("View Graphic"))
                    .withTip(q("View Full Size Image"))
                    .withFont(font(kAriel, 9, false, kNavy)));
    // Runs the same command as New Graphic in the Graphics menu, so both lead to one action.
    c.push_back(button(mainctl::AddButton, 0, 0, kAuto, kAuto, q("Add Graphic"))
                    .runs(mainctl::GraphicNew)
                    .withTip(q("Add Graphic"))
                    .withFont(font(kAriel, 9, false, kNavy)));

    // Ends at 21 + 192 = 213, just above the check box and totals at 217. The large layout
    // shortens the list to 150 units, which makes room below it for those lines and the picture
    // buttons.
    c.push_back(list(mainctl::KestrumList, 9, 21, 185, 192)
                    .withFont(font(kSansSerif, 8, true))
                    .named(q("Software titles")));
    c.push_back(panel(mainctl::PanelUse, 199, 58, 213, 173, Bevel::Sunken));
    c.push_back(checkBox(mainctl::ListByStars, 9, 217, kAuto, kAuto, q("Sort by Supplier:"))
                    .leftText()
                    .withFont(font(kAriel, 12, true, kNavy)));
    c.push_back(text(mainctl::TotMov, 105, 217, kAuto, kAuto, q("Total Titles:"))
                    .withFont(font(kAriel, 12, true, kNavy)));
    // Created empty, since the number is known only at run time; the picture and left alignment
    // determine how it appears next to its caption.
    c.push_back(text(mainctl::TotalEntries, 170, 219, kAuto, kAuto, QString())
                    .shows(Picture::number(10))
                    .aligned(Align::Left)
                    .withFont(font(kAriel, 10, true)));

    // Each field adds its caption first and then its entry. The caption sits 2 units lower than
    // the entry, so ARTIST in row 96 gets "?FC3" at y 98. Its text is empty because field names
    // can be changed by the user: startUp() loads them from the settings before it has the form
    // show them.
    for (const FormField &f : formFields()) {
        c.push_back(text(captionUseName(f.slot), captionX(f), f.row + 2, kAuto, 12, QString()));
        // Both kinds get the same name, place and picture, so code that finds a field by its use
        // name need not know which was made. A combo additionally sets its list to 6 rows.
        if (f.combo)
            c.push_back(combo(fieldUseName(f.field), f.x, f.row, f.width, 12, f.picture).rows(6));
        else
            c.push_back(entry(fieldUseName(f.field), f.x, f.row, f.width, 12, f.picture));
    }
    return layout;
}

} // namespace vantrel
