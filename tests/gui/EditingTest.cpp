/*
 * Drives the main window by use name through adds, saves, deletes, finds and exits, and checks
 * both what it shows and what the collection file holds. Each test opens a fresh collection, so
 * three entries give four records with the header. A save marks the old version deleted and
 * appends the new one; a pending add is on file at once, marked deleted, until a save appends its
 * finished version. Loading the collection removes the marked records, so tests read the file
 * before and after a reload. Store failures are armed just before the command under test.
 */
#include "EditingFixture.h"
#include "data/record/StandardDate.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Adds nothing to the fixture. It gives the plain tests a suite of their own, while the suites
// below that take parameters derive from the same fixture separately.
class EditingTest : public MainWindowTest {};

// The record count follows the entry: four after opening, five with the pending add at index 4,
// six once Save has appended the finished version at index 5. The reload then drops index 4, so a
// single record for the new entry remains.
TEST_F(EditingTest, AddThenSaveListsTheEntryAndLeavesOneRecordAfterReopening)
{
    open(threeEntries());
    ASSERT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    press(kAdd);
    EXPECT_EQ(listRows().back(), ""); // the pending add's blank row
    EXPECT_FALSE(enabled(kAdd));
    EXPECT_FALSE(enabled(kDuplicate));
    EXPECT_FALSE(enabled(QStringLiteral("?KESTRUMNEW")));
    EXPECT_TRUE(enabled(kSave)) << "the title gets the focus, so editing has started";
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_EQ(records().size(), 5u) << "the pending add is on file at once";

    type(Field::TITLE, QStringLiteral("Mail"));
    type(Field::ARTIST, QStringLiteral("Post"));
    press(kSave);

    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Mail (Post)", "Paint (Acme)",
                                                    "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Mail (Post)");
    // The pending row was already counted, so the save must not raise the total again: three
    // entries and the new one make 4.
    EXPECT_EQ(main->list().totalEntries(), 4);
    EXPECT_TRUE(enabled(kAdd));
    EXPECT_FALSE(enabled(kSave));
    const std::vector<EntryRecord> onFile = records();
    ASSERT_EQ(onFile.size(), 6u);
    EXPECT_EQ(onFile[4].byteValue(Field::DELETED), 1) << "the pending record stays, marked";
    EXPECT_TRUE(onFile[4].isBlank(Field::TITLE));
    EXPECT_EQ(onFile[5].text(Field::TITLE), "Mail");
    EXPECT_EQ(onFile[5].text(Field::TITLEKEY), "Mail (Post)");
    EXPECT_EQ(onFile[5].text(Field::ARTISTKEY), "Post (Mail)");
    EXPECT_EQ(onFile[5].byteValue(Field::DELETED), 0);
    // The creation date set on the pending record has to reach the saved version unchanged.
    EXPECT_EQ(onFile[5].longValue(Field::CREATEDDATE), onFile[4].longValue(Field::CREATEDDATE));

    main->OPENKESTRUM();
    // The reload removes the marked pending record and keeps the others in file order, so the new
    // entry stays last.
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint", "Mail"}));
    EXPECT_TRUE(titlesOf(records(), 1).empty());
}

// A location alone does not make an entry: with the title blank, Save discards the pending add
// instead of storing it. The count goes from four to five with New and back to four.
TEST_F(EditingTest, SaveWithABlankTitleLeavesTheFileAsItWas)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    const std::vector<EntryRecord> before = records();
    press(kAdd);
    type(Field::LOCATION, QStringLiteral("Shelf"));
    press(kSave);

    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    // Compares record by record, since an equal count would not reveal a mark or a changed field
    // left behind on one of the old entries.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    EXPECT_EQ(listRows().size(), 3u);
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    EXPECT_TRUE(enabled(kAdd));
    // The entry shown before the add is back in the form.
    EXPECT_EQ(selectedText(), "Paint (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Paint");
}

TEST_F(EditingTest, AddOnACategoryTabStartsInThatCategoryAndStaysOnIt)
{
    open(threeEntries());
    // The tab has to be chosen before New, because the new entry takes its category from the tab
    // shown at that moment.
    clickTab(QStringLiteral("Office"));
    ASSERT_EQ(listRows(), (std::vector<std::string>{"Paint (Acme)", "Word (Acme)"}));
    press(kAdd);
    EXPECT_EQ(edit(Field::CATEGORY)->text(), QStringLiteral("Office"));
    type(Field::TITLE, QStringLiteral("Draw"));
    press(kSave);

    EXPECT_EQ(selectedTab(), "Office");
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Draw ()", "Paint (Acme)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Draw ()");
    // The tab lists three entries, while the rows of the whole collection also include Chess,
    // which makes four.
    EXPECT_EQ(main->collection().lists().allRows().size(), 4u);
}

// The row change saves first, and the save reorders the list under the click. Going on with row
// number 2 would show Chess, so the window has to hold on to the clicked entry and not to its
// number.
TEST_F(EditingTest, ChangingTheTitleAndClickingAnotherRowSavesAndShowsTheClickedRow)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Atlas"));
    clickRow("Paint (Acme)"); // row 2 before the save, row 3 after it

    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Atlas (Acme)", "Chess (Bits)", "Paint (Acme)"}));
    EXPECT_EQ(selectedText(), "Paint (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Paint");
    // The new version is appended, so the edited entry moves from first to last in file order
    // although it is listed first.
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Chess", "Paint", "Atlas"}));
    EXPECT_EQ(titlesOf(records(), 1), (std::vector<std::string>{"Word"}));
}

// Focus alone counts as editing for a row change: Chess is rewritten with the same contents, its
// old version is marked, and an undo step is recorded. The exit question further down treats focus
// alone differently.
TEST_F(EditingTest, ClickingIntoAFieldWithoutTypingStillWritesANewVersion)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    focusField(Field::LOCATION);
    EXPECT_TRUE(enabled(kSave));
    clickRow("Word (Acme)");

    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Paint", "Chess"}));
    EXPECT_EQ(titlesOf(records(), 1), (std::vector<std::string>{"Chess"}));
    ASSERT_EQ(main->collection().undoList().size(), 1u);
    EXPECT_EQ(main->collection().undoList().last().action, UndoAction::Save);
    EXPECT_TRUE(enabled(kUndo));
}

// Deleting marks the record and keeps it on file. Paint was row 2 of 3, so the selection stays on
// row 2, which is now Word; after Word goes there is no row 2, and the selection falls back to row
// 1.
TEST_F(EditingTest, DeleteRemovesTheRowWithoutAQuestion)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    press(kDelete);

    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Word (Acme)") << "the selection stays at its row number";
    EXPECT_EQ(shown(Field::TITLE), "Word");
    EXPECT_EQ(main->list().totalEntries(), 2);
    EXPECT_EQ(titlesOf(records(), 1), (std::vector<std::string>{"Paint"}));
    EXPECT_TRUE(enabled(kUndo));

    // Delete in the list does the same; on the last row the selection moves up.
    list()->setFocus();
    // Selects the last row explicitly, so that the key press tests the case where no row follows
    // the deleted one.
    clickRow("Word (Acme)");
    QTest::keyClick(list(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)"}));
    EXPECT_EQ(selectedText(), "Chess (Bits)");
}

// The new category pushes the shown tab along: Office is tab 3 after ALL and Games, and tab 4 once
// Art comes in before Games. Keeping the tab number would switch the user to Games.
TEST_F(EditingTest, SavingACategoryThatSortsFirstKeepsTheShownCategoryOnItsNewTab)
{
    open(threeEntries());
    clickTab(QStringLiteral("Office"));
    clickRow("Word (Acme)");
    type(Field::CATEGORY, QStringLiteral("Art"));
    press(kSave);

    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Art", "Games", "Office"}));
    EXPECT_EQ(selectedTab(), "Office");
    EXPECT_EQ(main->list().currentTab(), 4);
    // Word has left for the new category, so its old tab lists one entry even though the save was
    // given from there.
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Paint (Acme)"}));
}

// Duplicate copies the form as it stands, typed changes included, into a pending record. The
// original's contents, line break included, must come across whole, while the creation date is
// taken from the clock.
TEST_F(EditingTest, DuplicateGivesAPendingCopyWithAFreshCreationDate)
{
    std::vector<Entry> entries = threeEntries();
    entries[1].contents = "Openings\r\nEndgames";
    open(entries);
    // A fixed day makes the copy's creation date predictable. It is set after opening and before
    // Duplicate, the command that stamps the date.
    setClock([] { return QDateTime(QDate(2021, 3, 4), QTime(10, 0)); });
    clickRow("Chess (Bits)");
    type(Field::LOCATION, QStringLiteral("Desk")); // unsaved changes go into the copy
    press(kDuplicate);
    setClock({});

    EXPECT_FALSE(enabled(kAdd));
    EXPECT_FALSE(enabled(kDuplicate));
    // Unlike a pending new entry, a pending copy leaves the two menu items on while the buttons
    // are off. The tests of a second add while a copy is pending rely on this.
    EXPECT_TRUE(enabled(QStringLiteral("?KESTRUMNEW")));
    EXPECT_TRUE(enabled(QStringLiteral("?KESTRUMDUPLICATE")));
    EXPECT_EQ(listRows().back(), "");
    EXPECT_EQ(shown(Field::TITLE), "Chess");
    EXPECT_EQ(shown(Field::LOCATION), "Desk");
    const EntryRecord copy = records().back();
    EXPECT_EQ(copy.byteValue(Field::DELETED), 1);
    EXPECT_EQ(copy.text(Field::CONTENTS), "Openings\r\nEndgames");
    EXPECT_EQ(copy.longValue(Field::CREATEDDATE), standardDate(QDate(2021, 3, 4)));
    // The form must be showing the pending record itself, or a following Save would finish the
    // wrong entry.
    EXPECT_EQ(main->collection().pendingAdd(), main->collection().currentPointer());
}

TEST_F(EditingTest, SaveIsEnabledOnlyOnceEditingStarts)
{
    open(threeEntries());
    EXPECT_FALSE(enabled(kSave));
    EXPECT_FALSE(enabled(QStringLiteral("?KESTRUMSAVE")));
    focusField(Field::MEDIA);
    EXPECT_TRUE(enabled(kSave));
    EXPECT_TRUE(enabled(QStringLiteral("?KESTRUMSAVE")));
    EXPECT_EQ(main->form().recordChanged(), 1);
    // Takes the row number, not the row text. The row change saves the entry and ends editing,
    // which clears the changed flag and turns Save off again.
    clickRow(3);
    EXPECT_FALSE(enabled(kSave));
    EXPECT_EQ(main->form().recordChanged(), 0);
}

TEST_F(EditingTest, FocusOnAnEmptyCollectionAsksForAnAddFirst)
{
    open({});
    focusField(Field::TITLE);
    // Waits for the notice, as it may come up only after the events that the click has already
    // run. Editing must not start, since there is no entry to hold it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return modalsShown.size() == 1; })) // the press-Add notice
        << modalsShown.size();
    EXPECT_FALSE(enabled(kSave));
    EXPECT_EQ(main->form().recordChanged(), 0);
}

TEST_F(EditingTest, AReloadEndsAPendingAdd)
{
    open(threeEntries());
    press(kAdd);
    // The reload removes the marked pending record, so the file is back to four records. The
    // pending position has to be cleared with it, or the Delete below would be taken as discarding
    // an add instead of deleting Paint.
    main->OPENKESTRUM(); // as after a report or File Open
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    EXPECT_EQ(records().size(), 4u);
    clickRow("Paint (Acme)");
    press(kDelete);
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Word (Acme)"}));
}

// --- The keys of the list, the menu and the buttons give the same commands ---

// How a command is given: a button or menu item by use name, or a key in the list.
struct Way {
    // When null, the command is given by the key instead.
    const char *useName;
    // Read only when useName is null, so the cases with a use name put Key_unknown here.
    Qt::Key key;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output, so it has to stay in the same namespace as Way.
void PrintTo(const Way &way, std::ostream *out)
{
    *out << (way.useName ? way.useName : "a key in the list");
}

class CommandWayTest : public MainWindowTest, public ::testing::WithParamInterface<Way> {
protected:
    // Gives the command in the way the parameter names, then lets the events run, so that the
    // tests can check results at once whichever way was used.
    void give()
    {
        if (GetParam().useName) {
            press(QString::fromLatin1(GetParam().useName));
            return;
        }
        // The key must reach a list that has the focus; after a row click or a form edit that is
        // not a given.
        list()->setFocus();
        QTest::keyClick(list(), GetParam().key);
        settle();
    }
};

class AddWayTest : public CommandWayTest {};

// The button, the menu item and the Insert key must all end in the same state: a blank row 4, the
// cursor in the title, one undo step and a fifth record on file.
TEST_P(AddWayTest, AddsAPendingEntryAndStartsTypingAtTheTitle)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    give();

    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)", ""}));
    EXPECT_EQ(window().selectedRow(QStringLiteral("?KESTRUMLIST")), 4);
    EXPECT_EQ(shown(Field::TITLE), "");
    EXPECT_EQ(window().focusedControl(), QStringLiteral("?MOV:TITLE"));
    for (const char *name : {"?NEW", "?DUPLICATE", "?KESTRUMNEW", "?KESTRUMDUPLICATE"})
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(enabled(kSave));
    ASSERT_EQ(main->collection().undoList().size(), 1u);
    EXPECT_EQ(main->collection().undoList()[0].action, UndoAction::Add);
    // The undo step keeps the text of the entry shown before the add, not that of the blank new
    // one, because undoing returns there.
    EXPECT_EQ(main->collection().undoList()[0].sortKey, "Paint (Acme)");
    EXPECT_EQ(records().size(), 5u);
    EXPECT_EQ(records().back().byteValue(Field::DELETED), 1);
    EXPECT_EQ(main->list().totalEntries(), 4);
    EXPECT_TRUE(scripted.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, AddWayTest,
                         ::testing::Values(Way{"?NEW", Qt::Key_unknown},
                                           Way{"?KESTRUMNEW", Qt::Key_unknown},
                                           Way{nullptr, Qt::Key_Insert}));

class DeleteWayTest : public CommandWayTest {};

// However it is given, the deletion asks nothing, records one undo step and hands the focus to the
// list, so that a further key press acts on the next entry.
TEST_P(DeleteWayTest, DeletesTheShownEntryWithoutAQuestion)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    give();

    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_TRUE(modalsShown.empty());
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Word (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Word");
    EXPECT_EQ(main->list().totalEntries(), 2);
    EXPECT_EQ(titlesOf(records(), 1), (std::vector<std::string>{"Paint"}));
    ASSERT_EQ(main->collection().undoList().size(), 1u);
    EXPECT_EQ(main->collection().undoList()[0].action, UndoAction::Delete);
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_EQ(window().focusedControl(), QStringLiteral("?KESTRUMLIST"));
}

INSTANTIATE_TEST_SUITE_P(Ways, DeleteWayTest,
                         ::testing::Values(Way{"?DELETE", Qt::Key_unknown},
                                           Way{"?KESTRUMDELETE", Qt::Key_unknown},
                                           Way{nullptr, Qt::Key_Delete}));

// --- Finding a row again by its text ---

TEST_F(EditingTest, ARowIsFoundAgainByItsTextTheFirstOfEqualRowsFirst)
{
    // The first and third entries differ only in location, so their list texts are equal and just
    // the location tells which one is shown. Solo has no supplier, which gives it a blank text in
    // supplier order.
    open({{"Word", "Acme", "Office", "Shelf"},
          {"Chess", "Bits", "Games"},
          {"Word", "Acme", "Office", "Box"},
          {"Solo", "", "Games"}});
    ASSERT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Solo ()", "Word (Acme)", "Word (Acme)"}));
    // Saving the second of two equal rows shows that entry again, not the first.
    clickRow(4);
    ASSERT_EQ(shown(Field::LOCATION), "Box");
    type(Field::LOCATION, QStringLiteral("Drawer"));
    press(kSave);
    EXPECT_EQ(shown(Field::LOCATION), "Drawer");
    const std::int64_t selected = window().selectedRow(QStringLiteral("?KESTRUMLIST"));
    // Either of the two equal rows is accepted here, as their order after the save is not fixed.
    // The check also keeps the index below from going under zero.
    ASSERT_GE(selected, 3);
    // Compares positions on file, because the row text cannot tell the two Word entries apart.
    EXPECT_EQ(main->collection().lists().allRows()[static_cast<std::size_t>(selected - 1)].pointer,
              main->collection().currentPointer());

    // By text alone, the first of the equal rows.
    main->collection().setSortKey("Word (Acme)", 0);
    main->list().SELECTCURRENTENTRY();
    EXPECT_EQ(window().selectedRow(QStringLiteral("?KESTRUMLIST")), 3);

    // In supplier order a blank text is first found among the entries without a supplier,
    // then (with none left) on a pending add's row at the end.
    clickCheck(QStringLiteral("?LISTBYSTARS"));
    settle();
    press(kAdd);
    // Two rows are blank at once: Solo at the top, for want of a supplier, and the pending add at
    // the end. The search must take the top one.
    ASSERT_EQ(listRows().front(), "");
    ASSERT_EQ(listRows().back(), "");
    main->collection().setSortKey({}, 0);
    main->list().SELECTCURRENTENTRY();
    EXPECT_EQ(window().selectedRow(QStringLiteral("?KESTRUMLIST")), 1);
    press(kDelete); // discards the pending add
    clickRow(1);
    ASSERT_EQ(shown(Field::TITLE), "Solo");
    // Removes the last entry without a supplier, so that after the next add the single blank row
    // is the pending one, row 4.
    press(kDelete);
    press(kAdd);
    ASSERT_EQ(listRows(),
              (std::vector<std::string>{"Acme (Word)", "Acme (Word)", "Bits (Chess)", ""}));
    main->collection().setSortKey({}, 0);
    main->list().SELECTCURRENTENTRY();
    EXPECT_EQ(window().selectedRow(QStringLiteral("?KESTRUMLIST")), 4);
}

// The key must obey the same state as the menu item. If it went past it, a second pending record
// would appear: the position would change, and the undo steps and the records would grow.
TEST_F(EditingTest, InsertInTheListDoesNothingWhileNewIsNotOffered)
{
    open(threeEntries());
    press(kAdd);
    const RecordPosition pending = main->collection().pendingAdd();
    ASSERT_FALSE(enabled(QStringLiteral("?KESTRUMNEW")));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Insert);
    settle();
    EXPECT_EQ(main->collection().pendingAdd(), pending);
    EXPECT_EQ(main->collection().undoList().size(), 1u);
    EXPECT_EQ(records().size(), 5u);

    // Nor on the find results, where Delete is not offered either.
    press(kDelete);
    main->list().find(QStringLiteral("Acme"), false);
    settle();
    ASSERT_NE(main->list().findTab(), 0);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Insert);
    QTest::keyClick(list(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    // No record is marked deleted, so the Delete key had no effect on the file, and both Acme
    // entries are still listed.
    EXPECT_EQ(titlesOf(records(), 1), std::vector<std::string>{});
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Paint (Acme)", "Word (Acme)"}));
}

// --- Typing that follows a save ---

TEST_F(EditingTest, TypingOnInTheFieldAfterASaveStartsEditingAgain)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    type(Field::LOCATION, QStringLiteral("Desk"));
    // The shortcut saves without moving the focus, which a click on a button or a row might do.
    // The rest of the test needs the cursor still in the field.
    QTest::keyClick(edit(Field::LOCATION), Qt::Key_S, Qt::ControlModifier);
    settle();
    ASSERT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Paint", "Chess"}));
    ASSERT_FALSE(enabled(kSave));
    ASSERT_EQ(window().focusedControl(), QStringLiteral("?MOV:LOCATION"));

    // The field still has the focus: typing there is editing as well.
    QTest::keyClicks(edit(Field::LOCATION), QStringLiteral(" 2"));
    settle();
    EXPECT_TRUE(enabled(kSave));
    EXPECT_EQ(main->form().recordChanged(), 1);
    clickRow("Word (Acme)");

    const std::vector<EntryRecord> onFile = records();
    EXPECT_EQ(onFile.back().text(Field::TITLE), "Chess");
    EXPECT_EQ(onFile.back().text(Field::LOCATION), "Desk 2");
    EXPECT_EQ(onFile.back().byteValue(Field::DELETED), 0);
    EXPECT_EQ(shown(Field::TITLE), "Word");
}

// --- A second add while a copy is pending ---

TEST_F(EditingTest, NewWhileACopyIsPendingReplacesTheCopy)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    press(kDuplicate);
    ASSERT_TRUE(enabled(QStringLiteral("?KESTRUMNEW")));
    // The menu item is used because the New button is off while the copy is pending. Nothing was
    // typed into the copy, so it is dropped and its record removed before the new one is added,
    // which keeps the count at five.
    press(QStringLiteral("?KESTRUMNEW"));

    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)", ""}));
    EXPECT_EQ(main->list().totalEntries(), 4);
    EXPECT_EQ(shown(Field::TITLE), "") << "a new entry, not the copy";
    const std::vector<EntryRecord> onFile = records();
    ASSERT_EQ(onFile.size(), 5u) << "the copy's record is gone";
    EXPECT_TRUE(onFile.back().isBlank(Field::TITLE));
    ASSERT_EQ(main->collection().undoList().size(), 1u);
    // The undo step of the dropped copy has to go with it; otherwise Undo would first act on a
    // record that no longer exists.
    EXPECT_EQ(main->collection().undoList()[0].pointer, main->collection().pendingAdd());

    // Undoing the add returns to the entry shown before the copy.
    press(kUndo);
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Chess (Bits)");
    EXPECT_EQ(shown(Field::TITLE), "Chess");
    EXPECT_EQ(main->list().totalEntries(), 3);
    EXPECT_FALSE(enabled(kUndo));
    // Undoing an add takes its record off the file instead of marking it, so only the header and
    // the three entries are left.
    EXPECT_EQ(records().size(), 4u);
}

// A copy typed into is left as any entry is: saved with its title, not replaced unseen.
TEST_F(EditingTest, NewWhileATypedCopyIsPendingSavesTheCopyFirst)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    press(kDuplicate);
    type(Field::LOCATION, QStringLiteral("Shelf"));
    press(QStringLiteral("?KESTRUMNEW"));

    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(shown(Field::TITLE), "") << "the new entry";
    EXPECT_NE(main->collection().pendingAdd(), 0);
    const std::vector<EntryRecord> onFile = records();
    // Four records from opening, the copy's pending record at index 4, its saved version at index
    // 5 and the new pending entry at index 6 make seven.
    ASSERT_EQ(onFile.size(), 7u) << "the copy's record, its saved version, the new entry";
    EXPECT_EQ(onFile[5].text(Field::TITLE), "Chess");
    EXPECT_EQ(onFile[5].text(Field::LOCATION), "Shelf");
    EXPECT_EQ(onFile[5].byteValue(Field::DELETED), 0);
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Chess (Bits)", "Paint (Acme)",
                                                    "Word (Acme)", ""}));
}

// Duplicate differs from New here: the typed copy is not saved as an entry of its own but carried
// over into the next copy. The file therefore stays at five records, and "Chess 2" never gets a
// row.
TEST_F(EditingTest, DuplicateWhileACopyIsPendingCopiesItAsTyped)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    press(kDuplicate);
    type(Field::TITLE, QStringLiteral("Chess 2"));
    press(QStringLiteral("?KESTRUMDUPLICATE"));

    EXPECT_EQ(listRows().size(), 4u);
    EXPECT_EQ(listRows().back(), "");
    EXPECT_EQ(shown(Field::TITLE), "Chess 2");
    EXPECT_EQ(records().size(), 5u);
    type(Field::TITLE, QStringLiteral("Chess 3"));
    press(kSave);
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Chess 3 (Bits)",
                                                    "Paint (Acme)", "Word (Acme)"}));
}

// --- A save is all or nothing ---

struct SaveFailure {
    // The store operation that is made to fail.
    StoreOp op;
    int skip;
    // The expected message caption, which tells which step of the save was reported. It also names
    // the case in the test output.
    const char *caption;
};

void PrintTo(const SaveFailure &failure, std::ostream *out)
{
    *out << failure.caption;
}

class FailingSaveTest : public MainWindowTest, public ::testing::WithParamInterface<SaveFailure> {};

// Whichever step fails, the file must look as it did before the save, while the form keeps the
// typed title. That way nothing is lost on either side and the user can simply try again.
TEST_P(FailingSaveTest, KeepsTheShownVersionLiveAndTheEdits)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    const std::vector<EntryRecord> before = records();
    type(Field::TITLE, QStringLiteral("Brush"));
    // Armed after the typing and right before Save, so that opening and editing work and the
    // failure meets the save itself.
    main->collection().file().failNext(GetParam().op, StoreCode::FileSystemError, GetParam().skip);
    press(kSave);

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption.toStdString(), GetParam().caption);
    EXPECT_TRUE(scripted.messages[0].text.startsWith(QString(10, QLatin1Char(' '))));
    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Paint (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Brush");
    // A save that was rolled back must leave no undo step, as there is no new version to undo.
    EXPECT_TRUE(main->collection().undoList().empty());
    // A transaction left open would get in the way of the second Save below.
    EXPECT_FALSE(main->collection().file().inTransaction());

    // Once the store works again, the same Save goes through.
    press(kSave);
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Brush (Acme)", "Chess (Bits)", "Word (Acme)"}));
    EXPECT_EQ(titlesOf(records(), 1), (std::vector<std::string>{"Paint"}));
}

// The cases follow the save in order: begin, mark the shown version, append the new one, commit.
// The later a step fails, the more there is to roll back.
INSTANTIATE_TEST_SUITE_P(EachStep, FailingSaveTest,
                         ::testing::Values(SaveFailure{StoreOp::Begin, 0, "Can't Begin Save"},
                                           SaveFailure{StoreOp::Put, 0, "Can't Put Shown Record"},
                                           SaveFailure{StoreOp::Add, 0, "Can't Add Saved Record"},
                                           SaveFailure{StoreOp::Commit, 0,
                                                       "Can't Commit Saved Record"}));

// The clicked row must not win over a failed save: the selection returns to Word and the form
// keeps "Atlas", or the edit would be lost with the move.
TEST_F(EditingTest, AFailedSaveOnRowChangeStaysOnTheEditedEntry)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Atlas"));
    main->collection().file().failNext(StoreOp::Add, StoreCode::FileSystemError);
    clickRow("Chess (Bits)");

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Add Saved Record"));
    EXPECT_EQ(selectedText(), "Word (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Atlas");
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint"}));
}

// The entry must stay pending at the same position, so that the second Save finishes it and does
// not start another one. Without a supplier it is listed as "Mail ()", between Chess and Paint.
TEST_F(EditingTest, AFailedSaveOfANewEntryKeepsItPending)
{
    open(threeEntries());
    press(kAdd);
    type(Field::TITLE, QStringLiteral("Mail"));
    const RecordPosition pending = main->collection().pendingAdd();
    main->collection().file().failNext(StoreOp::Add, StoreCode::FileSystemError);
    press(kSave);

    EXPECT_EQ(main->collection().pendingAdd(), pending);
    EXPECT_FALSE(enabled(kAdd));
    EXPECT_EQ(shown(Field::TITLE), "Mail");
    EXPECT_EQ(listRows().back(), "");
    press(kSave);
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    EXPECT_EQ(rowOf("Mail ()"), 2);
}

// Delete removes a pending record from the file but only marks an ordinary entry. A pending
// position left over from the failed add could therefore turn the deletion of Paint into a removal
// that cannot be undone.
TEST_F(EditingTest, AFailedAddLeavesNoPendingRecordThatCouldBeDiscarded)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    main->collection().file().failNext(StoreOp::Add, StoreCode::FileSystemError);
    press(kAdd);

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Add New Record"));
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    EXPECT_TRUE(main->collection().undoList().empty());
    EXPECT_TRUE(enabled(kAdd));
    EXPECT_EQ(shown(Field::TITLE), "Paint");
    press(kDelete); // deletes the shown entry, as ever; nothing is removed for good
    // Still four records: Paint is marked, not removed.
    EXPECT_EQ(records().size(), 4u);
}

// --- Leaving with a changed entry ---

TEST_F(EditingTest, ExitAsksAboutAChangedEntry)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    focusField(Field::LOCATION);
    // Leaving compares contents rather than the changed flag's cause: a click into the field turns
    // Save on, yet there is nothing to ask about.
    press(QStringLiteral("?FILEEXIT"));
    EXPECT_TRUE(scripted.messages.empty()) << "focus alone changes nothing";
    EXPECT_TRUE(main->exitRequested());
}

struct ExitAnswer {
    int button;
    // Whether the window goes on to close after the answer.
    bool ends;
    // Whether a new version is written, seen by the old one being marked deleted.
    bool saved;
};

void PrintTo(const ExitAnswer &answer, std::ostream *out)
{
    *out << "button " << answer.button;
}

class ExitQuestionTest : public MainWindowTest, public ::testing::WithParamInterface<ExitAnswer> {};

TEST_P(ExitQuestionTest, AnswersTheQuestion)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));
    // The answer has to be in place before the close, because the question comes up while the
    // window is closing.
    scripted.answerMessage(GetParam().button);
    window().close(); // the close box

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Update Cancelled"));
    EXPECT_EQ(scripted.messages[0].text,
              QStringLiteral("Do you want to save the changes to this record?"));
    EXPECT_EQ(main->exitRequested(), GetParam().ends);
    // A save leaves one marked version of Word behind; without a save there is none. This tells
    // Yes from No, as both end the program.
    EXPECT_EQ(titlesOf(records(), 1).size(), GetParam().saved ? 1u : 0u);
    if (!GetParam().ends) {
        EXPECT_EQ(shown(Field::LOCATION), "Attic");
    }
}

// Yes saves and leaves, No leaves without saving, and Cancel stays with the typed text still in
// the form.
INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestionTest,
                         ::testing::Values(ExitAnswer{Button::Yes, true, true},
                                           ExitAnswer{Button::No, true, false},
                                           ExitAnswer{Button::Cancel, false, false}));

} // namespace

// The load's purge of deleted versions is one transaction: a step of it that fails is
// reported, the file keeps every record, the lists still leave the deleted one out, and
// the next load removes it.
class FailingPurgeTest : public MainWindowTest, public ::testing::WithParamInterface<StoreOp> {};

TEST_P(FailingPurgeTest, IsReportedAndLeavesTheFileWhole)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    press(kDelete);
    ASSERT_EQ(titlesOf(records(), 1), (std::vector<std::string>{"Paint"}));
    const std::vector<EntryRecord> before = records();
    // Counts from here, so that only messages from the loads below are measured.
    const std::size_t shownBefore = scripted.messages.size();

    main->collection().file().failNext(GetParam(), StoreCode::FileSystemError);
    // Answers the file dialog with the file already open, which makes File Open a reload of the
    // same collection.
    scripted.answerFile(path());
    press(QStringLiteral("?FILEOPEN"));

    ASSERT_EQ(scripted.messages.size(), shownBefore + 1);
    EXPECT_EQ(scripted.messages.back().caption, QStringLiteral("Can't Remove Old Records"));
    EXPECT_TRUE(scripted.messages.back().text.contains(QStringLiteral("I/O error")))
        << scripted.messages.back().text.toStdString();
    EXPECT_FALSE(main->collection().file().inTransaction());
    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Word (Acme)"}));

    // The file is still the window's to change, and the next load purges it.
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Words"));
    press(kSave);
    // Word's old version is now marked as well, so the next load has two records to remove, Paint
    // and Word.
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Words (Acme)"}));
    scripted.answerFile(path());
    press(QStringLiteral("?FILEOPEN"));
    // No further message, so the failure was used up by the first load and the second purge went
    // through.
    EXPECT_EQ(scripted.messages.size(), shownBefore + 1);
    EXPECT_EQ(titlesOf(records(), 1), std::vector<std::string>{});
    std::vector<std::string> live = titlesOf(records(), 0);
    // Sorted because the test is about which entries survive the purge, not about their order on
    // file.
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, (std::vector<std::string>{"Chess", "Words"}));
}

// The purge removes records with Delete between Begin and Commit, where a save uses Put and Add,
// so these are the steps that can fail here.
INSTANTIATE_TEST_SUITE_P(EachStep, FailingPurgeTest,
                         ::testing::Values(StoreOp::Begin, StoreOp::Delete, StoreOp::Commit));
