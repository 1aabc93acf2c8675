/*
 * Runs searches against the main window and checks what a user would then see: the sheet tabs, the
 * rows of the list, the selected entry and the text marked in its fields. Most cases open the same
 * small collection, call find on the list with a text and an ignore-case flag, and read the
 * outcome through the fixture. Hits go to an extra tab after the category tabs, while a search
 * without hits ends in a message. One case works the dialog itself instead of calling find.
 */
#include "EditingFixture.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindDialogControls.h"

#include <QCheckBox>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// The values run title, supplier, category, location, notes, system requirements, deleted mark.
// "smith" sits in a different field of each of three live entries: the supplier of Atlas, the
// notes of Museum Guide and the system requirements of Zebra. A missing row therefore names the
// field that was skipped.
std::vector<Entry> collection()
{
    std::vector<Entry> entries(5);
    entries[0] = {"Atlas", "SMITH Ltd", "Maps"};
    entries[1] = {"Museum Guide", "Guides", "Books", "", "From the Smithsonian\r\nshop"};
    entries[2] = {"Zebra", "Farm", "Books", "", "", "needs smithy drivers"};
    entries[3] = {"Old smith", "Farm", "Books", "", "", "", 1}; // deleted
    entries[4] = {"Chess", "Bits", "Games", "Box 8"};
    return entries;
}

class FindTest : public MainWindowTest {
protected:
    void openCollection()
    {
        // If a scan took in the header record, it would show up as one row too many in the "smith"
        // searches.
        EntryRecord header;
        header.setText(Field::TITLE, "smith in the header"); // never an entry
        open(collection(), &header);
    }
};

TEST_F(FindTest, IgnoringCaseFindsTextInTheSupplierNotesAndSystemRequirements)
{
    openCollection();
    main->list().find(QStringLiteral("smith"), true);

    EXPECT_EQ(sheetTabs(),
              (std::vector<std::string>{"ALL", "Books", "Games", "Maps", "Has \"smith\""}));
    EXPECT_EQ(selectedTab(), "Has \"smith\"");
    // Tab numbers count from 1, and 0 means there is no results tab. ALL is 1, the three
    // categories are 2 to 4, so the results are 5.
    EXPECT_EQ(main->list().findTab(), 5);
    EXPECT_EQ(main->list().currentTab(), 5);
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Atlas (SMITH Ltd)", "Museum Guide (Guides)",
                                                    "Zebra (Farm)"}));
    EXPECT_EQ(selectedText(), "Atlas (SMITH Ltd)");
    EXPECT_EQ(shown(Field::TITLE), "Atlas");
    EXPECT_EQ(main->list().findState().FINDSTRING.trimmed(), QStringLiteral("SMITH"))
        << "the dialog shows it upper-cased";
}

TEST_F(FindTest, WithoutIgnoringCaseTheComparisonIsExact)
{
    openCollection();
    main->list().find(QStringLiteral("smith"), false);
    // "SMITH Ltd" and "Smithsonian" differ in case. "Old smith" would match exactly but is
    // deleted, which leaves "smithy" in Zebra.
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Zebra (Farm)"}));
    EXPECT_EQ(main->list().findState().FINDSTRING.trimmed(), QStringLiteral("smith"));
}

TEST_F(FindTest, NumbersInTheRecordAreNotSearched)
{
    std::vector<Entry> entries = collection();
    open(entries);
    // The creation and change dates of every test entry, 80000 = 0x00013880, hold the
    // bytes 0x80 ("\u20ac" in Windows-1252) and 0x38 ("8"). Only the text "Box 8" holds an 8.
    main->list().find(QStringLiteral("8"), false);
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)"}));
    main->list().find(QString(QChar(0x20AC)), false);
    // The count covers both searches: the first one found Chess and added no message, so this one
    // comes from the search for the euro sign.
    ASSERT_EQ(scripted.messages.size(), 1u);
}

TEST_F(FindTest, NothingFoundSaysSoAndLeavesTheView)
{
    openCollection();
    clickTab(QStringLiteral("Books"));
    // Zebra is the second row of Books, so a fall back to the ALL tab or to the first row would be
    // noticed below.
    clickRow("Zebra (Farm)");
    main->list().find(QStringLiteral("nowhere"), true);

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Find Matching Software Entries"));
    EXPECT_EQ(scripted.messages[0].text, QStringLiteral("No Matching Software Entries Were Found"));
    EXPECT_EQ(scripted.messages[0].buttons, Button::Ok);
    EXPECT_EQ(selectedTab(), "Books");
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Museum Guide (Guides)", "Zebra (Farm)"}));
    EXPECT_EQ(selectedText(), "Zebra (Farm)");
    EXPECT_EQ(shown(Field::TITLE), "Zebra");
    EXPECT_EQ(main->collection().shown().text(Field::TITLE), "Zebra")
        << "the scan does not leave its last record";
}

TEST_F(FindTest, NothingFoundRemovesAnEarlierResultsTab)
{
    openCollection();
    clickRow("Chess (Bits)");
    press(QStringLiteral("?DELETE")); // an undo step to get back
    main->list().find(QStringLiteral("Farm"), false);
    // Games keeps its tab although Chess, its one live entry, was just deleted, so the results tab
    // is still number 5.
    ASSERT_EQ(main->list().findTab(), 5);
    main->list().find(QStringLiteral("nowhere"), false);
    settle();

    EXPECT_EQ(main->list().findTab(), 0);
    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Books", "Games", "Maps"}));
    EXPECT_NE(selectedTab(), "Has \"Farm\"");
    // Whichever tab takes over, the list's own idea of the current tab has to agree with the one
    // the sheet shows.
    EXPECT_EQ(main->list().currentText(), selectedTab());
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_TRUE(enabled(QStringLiteral("?DELETE")));
}

TEST_F(FindTest, ResultsAreInTitleKeyOrderWhateverTheSortOrder)
{
    openCollection();
    main->list().setSortBySupplier(true);
    settle();
    // Sorted by supplier, the rows read supplier first, so Bits leads with Chess in brackets.
    ASSERT_EQ(listRows().front(), "Bits (Chess)");
    main->list().find(QStringLiteral("a"), true);
    // Chess holds an "a" only in its category, Games, so categories are searched as well. The rows
    // read title first again although the supplier order is still set.
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Atlas (SMITH Ltd)", "Chess (Bits)",
                                                    "Museum Guide (Guides)", "Zebra (Farm)"}));
}

TEST_F(FindTest, MarksTheFoundTextFieldByFieldTheLastKeepingTheFocus)
{
    std::vector<Entry> entries = {{"Tarot", "Tarot Co", "Cards", "Tarot box"},
                                  {"Deck", "Tarot Co", "Cards", "Shelf", "About tarot"}};
    open(entries);
    main->list().find(QStringLiteral("tarot"), true);

    // Deck sorts before Tarot, so it is the entry selected once the search ends, although it was
    // stored second.
    ASSERT_EQ(listRows(), (std::vector<std::string>{"Deck (Tarot Co)", "Tarot (Tarot Co)"}));
    // Only the supplier holds it: marked there; the notes are not marked.
    EXPECT_EQ(window().focusWidget(), control(Field::ARTIST));
    // The mark covers the field's own spelling, not the lower-case text that was searched for.
    EXPECT_EQ(edit(Field::ARTIST)->selectedText(), QStringLiteral("Tarot"));

    // The supplier is marked first; the location after it keeps the focus and its mark.
    clickRow("Tarot (Tarot Co)");
    EXPECT_EQ(window().focusWidget(), control(Field::LOCATION));
    EXPECT_EQ(edit(Field::LOCATION)->selectedText(), QStringLiteral("Tarot"));
    EXPECT_EQ(edit(Field::TITLE)->selectedText(), QString()) << "the title is not marked";
    EXPECT_FALSE(enabled(kSave)) << "the focus does not start editing on the results";
    EXPECT_EQ(titlesOf(records(), 1), std::vector<std::string>{}) << "nothing was saved";
}

TEST_F(FindTest, MarksTheTextWhereItStartsInTheField)
{
    open({{"Lamp", "Light", "Home", "Cellar, shelf 3"}});
    main->list().find(QStringLiteral("shelf"), false);
    QLineEdit *location = edit(Field::LOCATION);
    // Positions count from 0, and "Cellar, " fills 0 to 7.
    EXPECT_EQ(location->selectionStart(), 8);
    EXPECT_EQ(location->selectedText(), QStringLiteral("shelf"));
}

TEST_F(FindTest, TheResultsAreABrowseViewUntilTheTabIsLeft)
{
    openCollection();
    clickRow("Chess (Bits)");
    // Leaves something to undo, so that the undo controls below are off because of the results tab
    // and not for want of a step.
    press(QStringLiteral("?DELETE"));
    main->list().find(QStringLiteral("Farm"), false);

    for (const char *name :
         {"?SAVE", "?KESTRUMSAVE", "?UNDO", "?KESTRUMUNDO", "?NEW", "?KESTRUMNEW", "?DUPLICATE",
          "?KESTRUMDUPLICATE", "?DELETE", "?KESTRUMDELETE"})
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    focusField(Field::MEDIA);
    EXPECT_FALSE(enabled(kSave));
    QTest::keyClick(&window(), Qt::Key_D, Qt::ControlModifier); // a disabled item's shortcut
    QTest::keyClick(list(), Qt::Key_Delete);                    // and Delete in the list
    settle();
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Zebra (Farm)"}));

    clickTab(QStringLiteral("ALL"));
    EXPECT_EQ(main->list().findTab(), 0);
    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Books", "Games", "Maps"}));
    for (const char *name : {"?UNDO", "?NEW", "?DUPLICATE", "?DELETE"})
        EXPECT_TRUE(enabled(QString::fromLatin1(name))) << name;
    // Four live entries less the deleted Chess make 3, so neither Ctrl+D nor the Delete key had
    // changed the collection.
    EXPECT_EQ(listRows().size(), 3u);
}

TEST_F(FindTest, ASecondSearchReplacesTheResultsTab)
{
    openCollection();
    main->list().find(QStringLiteral("Farm"), false);
    main->list().find(QStringLiteral("Guide"), false);
    EXPECT_EQ(sheetTabs(),
              (std::vector<std::string>{"ALL", "Books", "Games", "Maps", "Has \"Guide\""}));
    EXPECT_EQ(selectedTab(), "Has \"Guide\"");
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Museum Guide (Guides)"}));
}

TEST_F(FindTest, TheFindButtonAsksForTheTextAndCancelSearchesNothing)
{
    openCollection();
    // The handler has to be in place before the press, because it answers the dialog that the
    // press opens.
    whenModal([](QWidget *dialog) {
        auto *entry = dialog->findChild<QLineEdit *>(QString::fromLatin1(finddialog::FindString));
        auto *ignore = dialog->findChild<QCheckBox *>(QString::fromLatin1(finddialog::IgnoreCase));
        // With everything selected, the typed text replaces whatever the field already holds.
        entry->selectAll();
        QTest::keyClicks(entry, QStringLiteral("farm"));
        // "farm" matches the supplier "Farm" only when case is ignored, so the row expected below
        // also proves that this click switched the option on.
        ignore->click();
        dialog->findChild<QAbstractButton *>(QStringLiteral("?OK"))->click();
    });
    press(QStringLiteral("?FIND"));
    EXPECT_EQ(selectedTab(), "Has \"farm\"");
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Zebra (Farm)"}));

    // Leaving the results tab removes it, so the four tabs counted at the end show that the
    // cancelled dialog added none.
    clickTab(QStringLiteral("ALL"));
    whenModal([](QWidget *dialog) {
        dialog->findChild<QAbstractButton *>(QStringLiteral("?CANCEL"))->click();
    });
    press(QStringLiteral("?KESTRUMFIND"));
    EXPECT_EQ(selectedTab(), "ALL");
    EXPECT_EQ(sheetTabs().size(), 4u);
    EXPECT_TRUE(scripted.messages.empty());
}

} // namespace
