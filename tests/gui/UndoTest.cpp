/*
 * Makes edits, adds and deletes in the main window as a user would, takes them back with Undo, and
 * compares the list, the form, the tabs, the records on file and the state of the Undo command.
 * Each test opens a collection of its own and then works through clicks, typing and commands.
 * Saves, adds and deletes are separate steps on collection().undoList(), taken back newest first.
 * A saved change leaves two versions on file, and the DELETED byte tells which one is live, so
 * undoing it swaps the marks instead of rewriting text. A reload through OPENKESTRUM empties the
 * list of steps.
 */
#include "EditingFixture.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

class UndoTest : public MainWindowTest {};

// One save makes one step, so a single Undo restores the entry and greys the command again. Both
// names of the command are checked each time, because they must change state together.
TEST_F(UndoTest, IsDisabledUntilAStepIsRecordedAndAfterTheLastIsTakenBack)
{
    open(threeEntries());
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_FALSE(enabled(QStringLiteral("?KESTRUMUNDO")));
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Words"));
    press(kSave);
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_TRUE(enabled(QStringLiteral("?KESTRUMUNDO")));

    press(kUndo);
    EXPECT_EQ(shown(Field::TITLE), "Word");
    EXPECT_EQ(selectedText(), "Word (Acme)");
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    // The undone version is not removed: "Words" stays as the last record with DELETED at 1, while
    // the earlier "Word" record is live again in its old place. The live titles come in file
    // order, not in the sorted order of the list.
    const std::vector<EntryRecord> onFile = records();
    EXPECT_EQ(onFile.back().text(Field::TITLE), "Words");
    EXPECT_EQ(onFile.back().byteValue(Field::DELETED), 1);
    EXPECT_EQ(titlesOf(onFile, 0), (std::vector<std::string>{"Word", "Chess", "Paint"}));
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_FALSE(enabled(QStringLiteral("?KESTRUMUNDO")));
    EXPECT_EQ(window().focusedControl(), QStringLiteral("?KESTRUMLIST"));
}

TEST_F(UndoTest, BringsADeletedEntryBackInSortedPlaceAndSelectsIt)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    press(kDelete);
    // Another entry is selected before the Undo, so the selection checked below can only come from
    // the Undo itself and not from a selection that was left alone.
    clickRow("Word (Acme)");
    press(kUndo);

    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "Chess (Bits)");
    EXPECT_EQ(shown(Field::TITLE), "Chess");
    // No record may still carry the delete mark, since the entry's own record is unmarked and no
    // second copy is made.
    EXPECT_EQ(titlesOf(records(), 1), std::vector<std::string>{});
    // Chess is the only entry in Games, so this tab depends on the entry being back.
    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Games", "Office"}));
}

// An add that was never saved goes in one Undo, typed title included. This differs from values
// typed into an entry already saved, which take an Undo of their own before the last step is
// touched.
TEST_F(UndoTest, TakesBackAnAddBeforeItIsSaved)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    press(kAdd);
    type(Field::TITLE, QStringLiteral("Mail"));
    press(kUndo);

    // Three entries make four records, because the file holds one more record ahead of them. A
    // count of five would mean that the pending one was left behind.
    EXPECT_EQ(records().size(), 4u) << "the pending record is removed from the file";
    EXPECT_EQ(listRows().size(), 3u);
    EXPECT_EQ(selectedText(), "Paint (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Paint");
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    EXPECT_TRUE(enabled(kAdd));
    EXPECT_FALSE(enabled(kUndo));
}

// Saving an added entry makes a second step on top of the add. The first Undo therefore leads back
// to the blank, unsaved entry, and the second removes that entry and returns to the one selected
// before the add.
TEST_F(UndoTest, AddSaveThenUndoTwiceDiscardsTheAddedEntry)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    press(kAdd);
    type(Field::TITLE, QStringLiteral("Mail"));
    press(kSave);

    press(kUndo); // the save
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"", "Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    EXPECT_EQ(selectedText(), "");
    EXPECT_TRUE(enabled(kUndo));
    press(kUndo); // the add: its record goes, the blank row with it
    EXPECT_EQ(selectedText(), "Paint (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Paint");
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    EXPECT_EQ(main->list().totalEntries(), 3);
    EXPECT_FALSE(enabled(kUndo));

    main->OPENKESTRUM();
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    // Four records are the three entries and the one ahead of them, so after a reload no version
    // of "Mail" remains on file.
    EXPECT_EQ(records().size(), 4u);
}

TEST_F(UndoTest, StepsBackThroughThreeSavesInReverseOrder)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    for (const char *title : {"Chess 2", "Chess 3", "Chess 4"}) {
        type(Field::TITLE, QString::fromLatin1(title));
        press(kSave);
    }
    EXPECT_EQ(selectedText(), "Chess 4 (Bits)");
    // Each title here is the one that stood before the save being undone: taking back "Chess 4"
    // shows "Chess 3", and the third Undo reaches the original "Chess". The row must be renamed
    // and stay selected each time, without a row being added.
    for (const char *title : {"Chess 3", "Chess 2", "Chess"}) {
        press(kUndo);
        EXPECT_EQ(shown(Field::TITLE), title);
        EXPECT_EQ(selectedText(), std::string(title) + " (Bits)");
        EXPECT_EQ(listRows().size(), 3u);
    }
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint"}));
}

TEST_F(UndoTest, UndoingASaveBringsBackACategoryThatOnlyTheOldVersionHad)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    type(Field::CATEGORY, QStringLiteral("Office"));
    press(kSave);
    clickTab(QStringLiteral("Games")); // now empty: the tab goes
    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Office"}));
    press(kUndo);
    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Games", "Office"}));
    // Rows count from 1, so the entry is back at the top of the list.
    EXPECT_EQ(rowOf("Chess (Bits)"), 1);
}

// A step whose record cannot be read is told in a box naming it; the list, the form and the
// file are as they were, the step stays, and Undo again takes it back.
TEST_F(UndoTest, AStepWhoseRecordCannotBeReadStaysInPlaceAndIsTold)
{
    struct Case {
        const char *name;
        const char *command; // given on "Paint (Acme)", then undone
        const char *caption;
    };
    for (const Case &c : {Case{"delete", "?DELETE", "Can't Get Undo Delete Record"},
                          Case{"add", "?NEW", "Can't Get Added Record"}}) {
        SCOPED_TRACE(c.name);
        open(threeEntries());
        clickRow("Paint (Acme)");
        press(QString::fromLatin1(c.command));
        // The state is captured after the command, not before it: a failed Undo has to leave what
        // the command made, not what was there when the collection was opened.
        const std::vector<std::string> rows = listRows();
        const std::string title = shown(Field::TITLE);
        const std::size_t onFile = records().size();
        // Clearing the script here lets the message count below cover the failed Undo alone.
        scripted.reset();
        // The failure is used up by the next read, so the second Undo below goes through without
        // anything being set again.
        main->collection().file().failNext(StoreOp::Get, StoreCode::FileSystemError);
        press(kUndo);
        ASSERT_EQ(scripted.messages.size(), 1u);
        EXPECT_EQ(scripted.messages[0].caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(listRows(), rows);
        EXPECT_EQ(shown(Field::TITLE), title);
        EXPECT_EQ(records().size(), onFile);
        EXPECT_EQ(main->collection().undoList().size(), 1u);
        EXPECT_TRUE(enabled(kUndo));

        press(kUndo); // the same step again
        EXPECT_EQ(listRows().size(), 3u);
        EXPECT_EQ(selectedText(), "Paint (Acme)");
        EXPECT_TRUE(main->collection().undoList().empty());
        // Each case needs a main window of its own, so this one is shut down and destroyed before
        // the next open().
        main->shutDown();
        main.reset();
    }
}

// Undoing a save takes two writes, one to mark the new version and one to restore the old. When
// the second fails, the first has to be reversed too, or neither version would be live and the
// entry would vanish from the list.
TEST_F(UndoTest, AnUndoOfASaveThatCannotFinishChangesNothing)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Words"));
    press(kSave);
    // Taken after the save, so it holds both versions with their marks. The comparison below goes
    // record by record, because a mark left behind would not change the count.
    const std::vector<EntryRecord> before = records();
    // The new version is marked, then restoring the previous version fails.
    main->collection().file().failNext(StoreOp::Put, StoreCode::FileSystemError, 1);
    press(kUndo);

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Put Undo Old Record"));
    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Words (Acme)"}));
    EXPECT_EQ(main->collection().undoList().size(), 1u);

    // The step was kept, and with no failure pending the same Undo now completes.
    press(kUndo);
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
}

TEST_F(UndoTest, AReloadDiscardsTheSteps)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    press(kDelete);
    // Without a step to lose, the checks after the reload would prove nothing.
    ASSERT_TRUE(enabled(kUndo));
    main->OPENKESTRUM();
    EXPECT_TRUE(main->collection().undoList().empty());
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_FALSE(enabled(QStringLiteral("?KESTRUMUNDO")));
}

// A change of order only re-sorts the lists: the versions the undo steps name stay on file
// until the next load, so the steps can still be taken back, newest first.
TEST_F(UndoTest, ASortChangeKeepsTheSteps)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Words"));
    press(kSave);
    clickRow("Chess (Bits)");
    press(kDelete);
    ASSERT_EQ(main->collection().undoList().size(), 2u);
    clickCheck(QStringLiteral("?LISTBYSTARS"));
    settle();
    // Rows now lead with the artist, and Chess is absent because its delete has not been undone
    // yet.
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Acme (Paint)", "Acme (Words)"}));
    EXPECT_TRUE(enabled(kUndo));

    press(kUndo); // the delete
    press(kUndo); // the save
    EXPECT_TRUE(main->collection().undoList().empty());
    // The restored rows take their places in the new order, so undoing a step does not bring back
    // the order that was in use when it was made.
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Acme (Paint)", "Acme (Word)", "Bits (Chess)"}));
    EXPECT_TRUE(scripted.messages.empty());
}

// Delete marks the entry as it stands on file, whatever was typed into the form first: undoing
// it brings back what was saved, under the keys its row has, notes and picture with it, and
// the next start still lists it.
TEST_F(UndoTest, UndoingADeleteBringsBackTheEntryAsSaved)
{
    // An empty title and a changed one are both tried: neither may hold up the delete or find its
    // way into the record.
    for (const char *typedTitle : {"", "Renamed"}) {
        SCOPED_TRACE(std::string("title typed: \"") + typedTitle + '"');
        open({{.title = "Word", .artist = "Acme", .category = "Office", .contents = "Notes kept"},
              {"Chess", "Bits", "Games"}});
        clickRow("Word (Acme)");
        type(Field::TITLE, QString::fromLatin1(typedTitle));
        press(kDelete);
        press(kUndo);

        const std::vector<std::string> expected{"Chess (Bits)", "Word (Acme)"};
        EXPECT_EQ(listRows(), expected);
        EXPECT_EQ(selectedText(), "Word (Acme)");
        EXPECT_EQ(shown(Field::TITLE), "Word");
        const std::vector<EntryRecord> onFile = records();
        // Two entries make three records. Index 0 is not one of the entries, which is why Word,
        // the first of them, is read from index 1.
        ASSERT_EQ(onFile.size(), 3u);
        EXPECT_EQ(onFile[1].text(Field::TITLE), "Word");
        EXPECT_EQ(onFile[1].text(Field::TITLEKEY), "Word (Acme)");
        EXPECT_EQ(onFile[1].byteValue(Field::DELETED), 0);

        main->OPENKESTRUM(); // as at the next start
        EXPECT_EQ(listRows(), expected);
        EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess"}));
        EXPECT_EQ(records()[1].text(Field::CONTENTS), "Notes kept");
        main->shutDown();
        main.reset();
    }
}

// Values typed into the shown entry are the newest change: Undo takes them back first, and
// only the next Undo takes back the last step.
TEST_F(UndoTest, TakesBackTypedValuesBeforeTheLastStep)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));
    press(kSave);
    clickRow("Chess (Bits)");
    const std::vector<EntryRecord> before = records();
    type(Field::LOCATION, QStringLiteral("Shelf"));
    type(Field::VALUE, QStringLiteral("12,50")); // not even readable: taken back as well
    press(kUndo);

    EXPECT_EQ(shown(Field::TITLE), "Chess");
    EXPECT_EQ(shown(Field::LOCATION), "");
    EXPECT_EQ(shown(Field::VALUE), "");
    EXPECT_EQ(selectedText(), "Chess (Bits)");
    EXPECT_FALSE(enabled(kSave));
    // The save of Word is still waiting: taking back typed values uses up no step.
    EXPECT_EQ(main->collection().undoList().size(), 1u);
    EXPECT_EQ(records().size(), before.size());
    EXPECT_TRUE(scripted.messages.empty()) << scripted.messages[0].text.toStdString();

    clickRow("Paint (Acme)"); // nothing left to save
    EXPECT_EQ(records().size(), before.size());
    // Paint is selected at this point, yet the Undo moves to Word, the entry that its step belongs
    // to.
    press(kUndo); // the save of Word
    EXPECT_EQ(shown(Field::TITLE), "Word");
    EXPECT_EQ(shown(Field::LOCATION), "");
    EXPECT_FALSE(enabled(kUndo));
}

// With no other entry to fall back on, undoing the add leaves the list without a row to select.
// Two presses are needed, one for the save and one for the add.
TEST_F(UndoTest, AnAddOnAnEmptyCollectionCanBeTakenBack)
{
    open({});
    press(kAdd);
    type(Field::TITLE, QStringLiteral("First"));
    press(kSave);
    press(kUndo);
    press(kUndo);
    EXPECT_TRUE(main->collection().undoList().empty());
    EXPECT_FALSE(enabled(kUndo));
}

} // namespace
