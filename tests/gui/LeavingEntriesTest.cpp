// Cases found by trying the main window as a user would, each driven the way the
// user got there: clicks on the list's rows, the letter bar, the tabs and the check
// box, keys on the focused control.

#include "EditingFixture.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindDialogControls.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// Drives the main window through simulated clicks and keys, then compares what the list, the form,
// the undo list and the records on file say about the same entry. A test opens a collection, edits
// through the form and leaves by some route; dialog answers are queued before the press that
// brings the dialog up. Two parameterized fixtures run the same checks over a table of actions,
// one for ways of leaving an entry and one for commands used on a new entry. A test that opens a
// collection more than once shuts the main object down and resets it between runs.
const QString kSortCheck = QStringLiteral("?LISTBYSTARS");
const QString kFileExit = QStringLiteral("?FILEEXIT");

// Holds the checks shared by the tests below. The parameterized fixtures derive from it, so their
// action tables can be written against this type.
class LeavingEntriesTest : public MainWindowTest {
protected:
    // The rows the list marks as selected, from 1.
    std::vector<int> highlighted()
    {
        std::vector<int> out;
        for (const QModelIndex &index : list()->selectionModel()->selectedRows())
            out.push_back(index.row() + 1);
        // The selection model promises no order for its rows, so they are sorted before being
        // compared with an expected list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The highlighted row is the one the form shows, and there is only one.
    void expectHighlightOnShownEntry()
    {
        // The selected row counts from 1, as highlighted() does, so the two compare directly. With
        // nothing highlighted the empty vector differs from a vector holding one number, and the
        // check fails.
        const std::int64_t current = window().selectedRow(QStringLiteral("?KESTRUMLIST"));
        EXPECT_EQ(highlighted(), std::vector<int>{static_cast<int>(current)});
        const std::vector<EntryRow> &rows = main->list().activeRows();
        // Both bounds are asserted before rows[current - 1] is read; a row of 0 would index in
        // front of the vector. A failed assertion here returns from this helper, while the calling
        // test carries on.
        ASSERT_GE(current, 1);
        ASSERT_LE(current, static_cast<std::int64_t>(rows.size()));
        // Matching row numbers are not enough: after a re-sort the right number can stand for
        // another entry. Comparing record pointers ties the row to the entry the collection has
        // loaded.
        EXPECT_EQ(rows[current - 1].pointer, main->collection().currentPointer());
    }

    // Live records of the file: title and location.
    std::vector<std::pair<std::string, std::string>> liveEntries()
    {
        std::vector<std::pair<std::string, std::string>> out;
        const std::vector<EntryRecord> all = records();
        // Starts at 1 because record 0 is not an entry: a collection without entries still has one
        // record, and one with three entries has four. Records whose DELETED byte is set are left
        // out, which covers a new entry that has not been saved yet.
        for (std::size_t i = 1; i < all.size(); ++i)
            if (all[i].byteValue(Field::DELETED) == 0)
                out.emplace_back(all[i].text(Field::TITLE), all[i].text(Field::LOCATION));
        // Sorted so that expectations do not depend on the order in the file, which changes when
        // an entry is saved.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Runs the find dialog: types `text`, then presses OK.
    void findByDialog(const QString &text)
    {
        // The handler is set up before the button is pressed, because the press runs the modal
        // dialog and does not come back until it closes.
        whenModal([text](QWidget *dialog) {
            auto *entry =
                dialog->findChild<QLineEdit *>(QString::fromLatin1(finddialog::FindString));
            // Selecting the old text makes the typed text replace it instead of being added to it.
            entry->selectAll();
            QTest::keyClicks(entry, text);
            dialog->findChild<QAbstractButton *>(QStringLiteral("?OK"))->click();
        });
        press(QStringLiteral("?FIND"));
    }
};

// --- Undo of an add discards the entry, from Add or from Duplicate ---

TEST_F(LeavingEntriesTest, UndoingASavedDuplicateOrAddLeavesNoCopy)
{
    // Both commands go through the same steps, each on a freshly opened collection.
    for (const QString &command : {kDuplicate, kAdd}) {
        SCOPED_TRACE(command.toStdString());
        open(threeEntries());
        clickRow("Word (Acme)");
        press(command);
        type(Field::TITLE, QStringLiteral("Words"));
        press(kSave);
        // Either row text is accepted: Duplicate carries the artist over, giving "Words (Acme)",
        // while Add starts blank, giving "Words ()".
        ASSERT_EQ(rowOf("Words (Acme)") != 0 || rowOf("Words ()") != 0, true);
        // Saving a new entry is a step of its own on top of the add, so two undos are needed to
        // get back to the start.
        press(kUndo); // the save
        press(kUndo); // the add
        EXPECT_EQ(listRows(),
                  (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
        EXPECT_EQ(main->list().totalEntries(), 3);
        EXPECT_EQ(selectedText(), "Word (Acme)");
        // With both steps taken back nothing remains to undo, so the undo list holds no leftover
        // from the discarded entry.
        EXPECT_FALSE(enabled(kUndo));
        // Titles come in file order here, whereas listRows() gives the sorted list; that is why
        // Word is first in one and last in the other.
        EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint"}));
        // Opening the collection again shows that the entry is gone from the file too, not just
        // from the list in memory.
        main->OPENKESTRUM(); // as at the next start
        EXPECT_EQ(listRows().size(), 3u);
        // The main object has to be shut down and released before the next pass opens another
        // collection.
        main->shutDown();
        main.reset();
    }
}

// --- Every way of leaving the shown entry saves its edits, as a row change does ---

struct LeaveWay {
    const char *name;
    // Takes the base fixture because LeaveWayTest is declared further down and itself needs this
    // struct as its parameter type. The lambdas in the table cast back to LeaveWayTest, which is
    // valid because leave() passes its own object.
    std::function<void(LeavingEntriesTest &)> leave;
};

// GoogleTest finds this by argument type and prints the name in failure messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const LeaveWay &way, std::ostream *out)
{
    *out << way.name;
}

// Wraps the fixture's actions in public methods, since the lambdas in the parameter table stand
// outside the class and cannot call protected ones. The tests call leave() without knowing which
// way is being tried.
class LeaveWayTest : public LeavingEntriesTest, public ::testing::WithParamInterface<LeaveWay> {
public:
    void leave() { GetParam().leave(*this); }
    // Pending events are worked off after the click, so the checks that follow see the finished
    // result.
    void letter(int n)
    {
        clickLetter(n);
        settle();
    }
    void tab(const QString &text) { clickTab(text); }
    void check()
    {
        clickCheck(kSortCheck);
        settle();
    }
    void search(const QString &text) { findByDialog(text); }
    void row(const std::string &text) { clickRow(text); }
};

// No Save is pressed: the leaving action alone has to bring "Attic" into the file.
TEST_P(LeaveWayTest, SavesTheTypedEdits)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));
    leave();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(liveEntries(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Chess", ""}, {"Paint", ""}, {"Word", "Attic"}}));
    // One step means the edits were saved once. A way of leaving that passes through the saving
    // code twice would show up here as a second step.
    EXPECT_EQ(main->collection().undoList().size(), 1u);
    // The record in the form equals the one last read, so no unsaved difference is left behind to
    // be saved again by the next move.
    EXPECT_EQ(main->collection().shown() == main->collection().shownAsRead(), true)
        << "the form shows what is on file";
    expectHighlightOnShownEntry();
}

// Here the entry being left is a new one. With a title it counts as complete, so leaving saves it
// and ends the pending add.
TEST_P(LeaveWayTest, SavesATitledNewEntryAndOffersAddAgain)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    press(kAdd);
    type(Field::TITLE, QStringLiteral("Mail"));
    leave();
    expectHighlightOnShownEntry();
    if (main->list().findTab() != 0)
        clickTab(QStringLiteral("ALL")); // the results are a browse view: no Add there
    // A pending add is marked by a nonzero value; back at 0, Add and Duplicate are offered again.
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    EXPECT_TRUE(enabled(kAdd));
    EXPECT_TRUE(enabled(kDuplicate));
    // Mail comes last because a new record goes to the end of the file; the three others keep
    // their places.
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint", "Mail"}));
    EXPECT_EQ(main->list().totalEntries(), 4);
}

// Clearing the title of an entry on file is refused wherever the user goes next; the
// form keeps what was typed and the view stays.
TEST_P(LeaveWayTest, RefusesToBlankTheTitleOfAnEntryOnFile)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    // A copy of all records from before the attempt, so that any write at all shows as a
    // difference, in record 0 as well as in the entries.
    const std::vector<EntryRecord> before = records();
    type(Field::TITLE, QString());
    type(Field::LOCATION, QStringLiteral("Attic"));
    const std::string tabBefore = selectedTab();
    leave();
    // One message and no more: a refused move must not lead to a second attempt that reports the
    // same thing again.
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("needs a title")))
        << scripted.messages[0].text.toStdString();
    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    EXPECT_EQ(shown(Field::TITLE), "");
    EXPECT_EQ(shown(Field::LOCATION), "Attic");
    // Matters most for the tab and find ways, which would otherwise end on another tab while the
    // form still holds the refused edits.
    EXPECT_EQ(selectedTab(), tabBefore);
    // The row keeps its old text although the title box is empty, because the list shows what is
    // on file.
    EXPECT_EQ(selectedText(), "Word (Acme)");
    // The refused save adds no undo step; one would let the user undo something that did not
    // happen.
    EXPECT_TRUE(main->collection().undoList().empty());
    expectHighlightOnShownEntry();
}

// A new entry holding typed values is kept wherever the user goes, until it gets a title or
// is taken back (Undo, Delete); the user is told why the view stays.
TEST_P(LeaveWayTest, KeepsAnUntitledNewEntryHoldingTypedValues)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    press(kAdd);
    type(Field::LOCATION, QStringLiteral("Attic"));
    leave();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("needs a title")))
        << scripted.messages[0].text.toStdString();
    EXPECT_NE(main->collection().pendingAdd(), 0);
    EXPECT_EQ(shown(Field::TITLE), "");
    EXPECT_EQ(shown(Field::LOCATION), "Attic");
    EXPECT_EQ(selectedTab(), "ALL");
    // The count is record 0, three entries and the record taken by the pending add. That record is
    // not live yet, so liveEntries() would not list it.
    EXPECT_EQ(records().size(), 5u) << "the new entry's record stays";
    expectHighlightOnShownEntry();

    // The refusal is not final: giving the same entry a title and saving it keeps the location
    // typed before.
    type(Field::TITLE, QStringLiteral("Mail"));
    press(kSave);
    EXPECT_EQ(liveEntries(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Chess", ""}, {"Mail", "Attic"}, {"Paint", ""}, {"Word", ""}}));
}

// One holding nothing typed has nothing to lose: it goes without a word.
TEST_P(LeaveWayTest, DropsAnUntitledNewEntryHoldingNothing)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    press(kAdd);
    leave();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(main->collection().pendingAdd(), 0);
    // Back to record 0 and three entries: the record taken by Add is removed from the file, not
    // merely marked as deleted. Compare the 5 records while such an entry is kept.
    EXPECT_EQ(records().size(), 4u);
    EXPECT_EQ(main->list().totalEntries(), 3);
    expectHighlightOnShownEntry();
}

// Each way runs through all the LeaveWayTest cases. The last argument turns the name field into
// the test's suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveWayTest,
    ::testing::Values(
        LeaveWay{"row",
                 [](LeavingEntriesTest &t) { static_cast<LeaveWayTest &>(t).row("Chess (Bits)"); }},
        LeaveWay{"letter", [](LeavingEntriesTest &t) { static_cast<LeaveWayTest &>(t).letter(3); }},
        LeaveWay{"tab",
                 [](LeavingEntriesTest &t) {
                     static_cast<LeaveWayTest &>(t).tab(QStringLiteral("Games"));
                 }},
        LeaveWay{"sort", [](LeavingEntriesTest &t) { static_cast<LeaveWayTest &>(t).check(); }},
        LeaveWay{"find",
                 [](LeavingEntriesTest &t) {
                     static_cast<LeaveWayTest &>(t).search(QStringLiteral("Chess"));
                 }}),
    [](const ::testing::TestParamInfo<LeaveWay> &info) { return std::string(info.param.name); });

// Add leaves the shown entry too; Duplicate takes its edits into the copy instead.
TEST_F(LeavingEntriesTest, AddSavesTheShownEntrysEditsAndDuplicateCopiesThem)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));
    press(kAdd);
    EXPECT_EQ(liveEntries(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Chess", ""}, {"Paint", ""}, {"Word", "Attic"}}));
    // Two steps: the save of Word's location, then the add. One undo therefore takes back the add
    // and leaves "Attic" saved.
    EXPECT_EQ(main->collection().undoList().size(), 2u);
    press(kUndo); // the add: back on the saved entry
    EXPECT_EQ(shown(Field::LOCATION), "Attic");
    expectHighlightOnShownEntry();

    clickRow("Chess (Bits)");
    type(Field::LOCATION, QStringLiteral("Shelf"));
    press(kDuplicate);
    // The copy shows "Shelf", yet Chess on file still has a blank location: Duplicate moves the
    // typed value into the copy and leaves the original as it was. The copy itself is not among
    // the live entries until it is saved.
    EXPECT_EQ(shown(Field::LOCATION), "Shelf");
    EXPECT_EQ(liveEntries(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Chess", ""}, {"Paint", ""}, {"Word", "Attic"}}));
}

TEST_F(LeavingEntriesTest, SaveRefusesABlankTitleOfAnEntryOnFile)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    type(Field::TITLE, QString());
    press(kSave);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("needs a title")));
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint"}));
    // Save stays enabled after the refusal, since the form still differs from the file and the
    // user can correct the title and try again.
    EXPECT_TRUE(enabled(kSave));
    // Exit asks; Yes cannot save it either, so the window stays.
    scripted.answerMessage(Button::Yes);
    press(kFileExit);
    // A Yes whose save is refused cancels the exit; otherwise the typed values would be lost with
    // the window.
    EXPECT_FALSE(main->exitRequested());
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Word", "Chess", "Paint"}));
}

// --- The notes, system and picture commands keep an untitled new entry ---

struct OnNewEntry {
    // One row of the command table: the command to run on a fresh untitled entry and the field in
    // which its result is checked, first in the form and later on file.
    const char *name;
    std::function<void(LeavingEntriesTest &)> act;
    Field field;          // what the command put into the entry
    std::string expected; // ... as it is saved once the entry has a title
};

void PrintTo(const OnNewEntry &way, std::ostream *out)
{
    *out << way.name;
}

// Public for the same reason as in LeaveWayTest: the table's lambdas call these from outside the
// class.
class OnNewEntryTest : public LeavingEntriesTest, public ::testing::WithParamInterface<OnNewEntry> {
public:
    // Opens a page by its button, types `text` into its box and presses OK.
    void writePage(const QString &button, const QString &box, const QString &text)
    {
        // Automatic closing of modal windows is switched off while the page is up, so that the
        // handler can type and press OK itself. It is switched on again once press() returns,
        // which is after the page has closed.
        setAutoCloseModals(false);
        whenModal([box, text](QWidget *page) {
            auto *edit = page->findChild<QPlainTextEdit *>(box);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, text);
            QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("?OK")),
                              Qt::LeftButton);
        });
        press(button);
        setAutoCloseModals(true);
    }
    void pick(const QString &command, const QString &path)
    {
        // The file answer is queued first, because the command asks for the file while the press
        // is still running.
        scripted.answerFile(path);
        press(command);
    }
    void view() { press(QStringLiteral("?GRAPHICVIEW")); }
};

// Runs a command on an entry that cannot be saved yet for want of a title. The command must
// neither force a save nor drop the entry, and its result has to survive until the real save.
TEST_P(OnNewEntryTest, KeepsItPendingWithWhatWasTypedUntilItHasATitle)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    press(kAdd);
    GetParam().act(*this);

    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_NE(main->collection().pendingAdd(), 0);
    // Three entries and the new one, whose row text is empty.
    EXPECT_EQ(listRows().size(), 4u);
    EXPECT_EQ(selectedText(), "") << "still the new entry's row";
    EXPECT_EQ(shown(Field::TITLE), "");
    EXPECT_EQ(records().size(), 5u) << "nothing saved, nothing thrown away";
    // Read from the entry held in memory, as nothing has been saved at this point. The same value
    // is looked for on file after Save.
    EXPECT_EQ(main->collection().shown().text(GetParam().field), GetParam().expected);
    EXPECT_TRUE(enabled(kSave));

    type(Field::TITLE, QStringLiteral("Mail"));
    press(kSave);
    // The new entry is the last record in the file, so back() finds it without a search by title.
    const EntryRecord saved = records().back();
    EXPECT_EQ(saved.text(Field::TITLE), "Mail");
    // This byte going to 0 is what turns the pending record into a live entry.
    EXPECT_EQ(saved.byteValue(Field::DELETED), 0);
    EXPECT_EQ(saved.text(GetParam().field), GetParam().expected);
    EXPECT_EQ(main->list().totalEntries(), 4);
}

// Each command is paired with the field it fills. "view_graphic" puts nothing into the entry, so
// its expected value is empty and the case checks that viewing leaves the pending entry alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, OnNewEntryTest,
    ::testing::Values(
        OnNewEntry{"notes",
                   [](LeavingEntriesTest &t) {
                       static_cast<OnNewEntryTest &>(t).writePage(QStringLiteral("?COMMENT"),
                                                                  QStringLiteral("?MOV:CONTENTS"),
                                                                  QStringLiteral("My notes first"));
                   },
                   Field::CONTENTS, "My notes first"},
        OnNewEntry{"system",
                   [](LeavingEntriesTest &t) {
                       static_cast<OnNewEntryTest &>(t).writePage(QStringLiteral("?SONGSWINDOW"),
                                                                  QStringLiteral("?MOV:SONGS"),
                                                                  QStringLiteral("Needs 4 MB"));
                   },
                   Field::SONGS, "Needs 4 MB"},
        OnNewEntry{"add_graphic",
                   [](LeavingEntriesTest &t) {
                       static_cast<OnNewEntryTest &>(t).pick(QStringLiteral("?ADDBUTTON"),
                                                             QStringLiteral("/pictures/box.png"));
                   },
                   Field::GRAPHICFILE, "/pictures/box.png"},
        OnNewEntry{"new_graphic",
                   [](LeavingEntriesTest &t) {
                       static_cast<OnNewEntryTest &>(t).pick(QStringLiteral("?GRAPHICNEW"),
                                                             QStringLiteral("/pictures/box.gif"));
                   },
                   Field::GRAPHICFILE, "/pictures/box.gif"},
        OnNewEntry{"view_graphic",
                   [](LeavingEntriesTest &t) { static_cast<OnNewEntryTest &>(t).view(); },
                   Field::GRAPHICFILE, ""}),
    [](const ::testing::TestParamInfo<OnNewEntry> &info) { return std::string(info.param.name); });

// --- Exit answered Yes saves, or refuses as Save does ---

TEST_F(LeavingEntriesTest, ExitAnsweredYesRefusesAnUntitledNewEntryAndStays)
{
    // Exit and the close box must behave alike, so both go through the same steps.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        open(threeEntries());
        // Messages from the first pass are still in the list during the second, so they are
        // counted from here.
        const std::size_t seen = scripted.messages.size();
        press(kAdd);
        type(Field::LOCATION, QStringLiteral("Attic"));
        scripted.answerMessage(Button::Yes);
        if (closeBox)
            window().close();
        else
            press(kFileExit);
        settle();

        // Two messages in this order: the question whether to save, answered Yes, and then the
        // refusal because the title is missing.
        ASSERT_EQ(scripted.messages.size(), seen + 2);
        EXPECT_EQ(scripted.messages[seen].caption, QStringLiteral("Update Cancelled"));
        EXPECT_TRUE(scripted.messages[seen + 1].text.contains(QStringLiteral("needs a title")));
        EXPECT_FALSE(main->exitRequested());
        EXPECT_TRUE(window().isVisible());
        EXPECT_NE(main->collection().pendingAdd(), 0);
        EXPECT_EQ(shown(Field::LOCATION), "Attic");

        // Given a title, the same answer saves it and the run ends.
        type(Field::TITLE, QStringLiteral("Mail"));
        // Answers are used up one at a time, so the second exit needs its own Yes.
        scripted.answerMessage(Button::Yes);
        press(kFileExit);
        EXPECT_TRUE(main->exitRequested());
        EXPECT_EQ(titlesOf(records(), 0),
                  (std::vector<std::string>{"Word", "Chess", "Paint", "Mail"}));
        main->shutDown();
        main.reset();
    }
}

// --- The highlight marks the entry in the form ---

TEST_F(LeavingEntriesTest, ASaveThatMovesRowsKeepsTheHighlightOnTheShownEntry)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::TITLE, QStringLiteral("Alpha")); // sorts first: the rows below move down
    clickRow("Paint (Acme)");
    // Rows began as Chess, Paint, Word with Paint clicked at row 2. Saving Word as Alpha puts it
    // at row 1 and pushes Paint to row 3; a highlight left on row 2 would mark Chess.
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Alpha (Acme)", "Chess (Bits)", "Paint (Acme)"}));
    EXPECT_EQ(shown(Field::TITLE), "Paint");
    expectHighlightOnShownEntry();
    press(kDelete); // acts on the entry in the form
    // Alpha follows Chess although Word came first in the file: a save writes the new version at
    // the end. Had Delete gone by the clicked row number instead of the shown entry, Chess would
    // be missing here.
    EXPECT_EQ(titlesOf(records(), 0), (std::vector<std::string>{"Chess", "Alpha"}));
    expectHighlightOnShownEntry();
}

// Found by the random walk: the arrow keys had the same fault as the click.
TEST_F(LeavingEntriesTest, ADownKeyWhoseSaveMovesRowsKeepsTheHighlightOnTheShownEntry)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    type(Field::TITLE, QStringLiteral("Zulu")); // sorts last: Word moves up a row
    // The key has to reach the list, so the focus is moved there from the title box first.
    list()->setFocus();
    // Paint is at row 2 and Down aims at row 3, Word. The save sorts Zulu last, so Word ends at
    // row 2 and the highlight has to follow it there.
    QTest::keyClick(list(), Qt::Key_Down);
    settle();
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Chess (Bits)", "Word (Acme)", "Zulu (Acme)"}));
    EXPECT_EQ(shown(Field::TITLE), "Word");
    expectHighlightOnShownEntry();
}

TEST_F(LeavingEntriesTest, OfTwoEqualRowsTheClickedOneIsShownAfterASave)
{
    // Both rows read "Word (Acme)", so they are clicked by number and told apart by location.
    open({{"Word", "Acme", "Office", "Shelf A"}, {"Word", "Acme", "Office", "Shelf B"}});
    clickRow(1);
    settle();
    ASSERT_EQ(shown(Field::LOCATION), "Shelf A");
    // The media is not part of the row text, so the two rows are still equal after the save, and a
    // lookup by text could land on the wrong one.
    type(Field::MEDIA, QStringLiteral("CD"));
    clickRow(2);
    settle();
    EXPECT_EQ(shown(Field::LOCATION), "Shelf B");
    expectHighlightOnShownEntry();
}

// Found by the random walk: the tab left without entries by an undo went, and the view
// stayed on its empty rows under the "ALL" tab with the old entry in the form.
TEST_F(LeavingEntriesTest, AnUndoThatEmptiesTheShownTabReturnsToAll)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    type(Field::CATEGORY, QStringLiteral("Tools"));
    press(kSave);
    clickTab(QStringLiteral("Tools"));
    ASSERT_EQ(listRows(), std::vector<std::string>{"Chess (Bits)"});
    // Chess is the one entry under Tools, so putting its category back to Games leaves that tab
    // without rows and it disappears while it is being shown.
    press(kUndo);
    EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Games", "Office"}));
    EXPECT_EQ(selectedTab(), "ALL");
    EXPECT_EQ(listRows(),
              (std::vector<std::string>{"Chess (Bits)", "Paint (Acme)", "Word (Acme)"}));
    // The list keeps its own idea of the current tab; it must agree with the tab control, or the
    // rows would belong to a different tab than the one marked.
    EXPECT_EQ(main->list().currentText(), "ALL");
    EXPECT_EQ(shown(Field::CATEGORY), "Games");
    expectHighlightOnShownEntry();
}

// --- Deleting the last entry leaves an empty, unchanged form ---

TEST_F(LeavingEntriesTest, DeletingTheLastEntryClearsTheFormAndExitAsksNothing)
{
    open({{"Solo", "Acme"}});
    clickRow("Solo (Acme)");
    press(kDelete);
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(shown(Field::TITLE), "");
    EXPECT_EQ(shown(Field::ARTIST), "");
    // The cleared form must not count as edited. If it did, Exit would ask about saving an entry
    // that no longer exists.
    EXPECT_FALSE(enabled(kSave));
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_EQ(main->list().totalEntries(), 0);
    press(kFileExit);
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_TRUE(main->exitRequested());
    EXPECT_TRUE(titlesOf(records(), 0).empty());
}

TEST_F(LeavingEntriesTest, UndoAfterDeletingTheLastEntryBringsItBack)
{
    open({{"Solo", "Acme"}});
    // No row is clicked first: the single entry is already the current one after opening.
    press(kDelete);
    press(kUndo);
    EXPECT_EQ(listRows(), std::vector<std::string>{"Solo (Acme)"});
    EXPECT_EQ(shown(Field::TITLE), "Solo");
    EXPECT_FALSE(enabled(kUndo));
    expectHighlightOnShownEntry();
}

// --- Escape in the find dialog cancels, wherever the focus is ---

TEST_F(LeavingEntriesTest, EscapeOrCancelInTheFindDialogSearchesNothing)
{
    open(threeEntries());
    // The first four are controls that hold the focus when Escape is pressed. The last, "cancel",
    // names no control; it tells the handler to click the Cancel button instead.
    for (const char *focus : {finddialog::FindString, finddialog::IgnoreCase, finddialog::Ok,
                              finddialog::Cancel, "cancel"}) {
        SCOPED_TRACE(focus);
        const std::string where = focus;
        whenModal([where](QWidget *dialog) {
            auto *entry =
                dialog->findChild<QLineEdit *>(QString::fromLatin1(finddialog::FindString));
            entry->selectAll();
            // The text matches an entry, so a search that ran in spite of the cancel would have
            // something to find and would show.
            QTest::keyClicks(entry, QStringLiteral("Chess"));
            if (where == "cancel") {
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("?CANCEL")),
                                  Qt::LeftButton);
                return;
            }
            QWidget *target = dialog->findChild<QWidget *>(QString::fromStdString(where));
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, Qt::Key_Escape);
        });
        press(QStringLiteral("?FIND"));
        // Waits until the dialog has really closed before looking at the main window; the next
        // pass opens it again.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        settle();
        // No results tab has been added, and the typed text has not been taken over as the search
        // string.
        EXPECT_EQ(sheetTabs(), (std::vector<std::string>{"ALL", "Games", "Office"}));
        EXPECT_EQ(selectedTab(), "ALL");
        EXPECT_TRUE(main->list().findState().FINDSTRING.trimmed().isEmpty())
            << main->list().findState().FINDSTRING.toStdString();
        EXPECT_TRUE(scripted.messages.empty());
    }
}

// --- Leaving a drop-down whose text matches an item changes nothing ---

TEST_F(LeavingEntriesTest, LeavingADropDownAfterASaveStartsNoEditing)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    for (Field field : {Field::CATEGORY, Field::ARTIST}) {
        SCOPED_TRACE(fieldInfo(field).name);
        focusField(field);
        // Saving by keyboard leaves the focus in the drop-down, so leaving it comes after the save
        // and must not be taken for a new edit.
        QTest::keyClick(edit(field), Qt::Key_S, Qt::ControlModifier); // Save, staying there
        settle();
        // Counted after the save, so any further record or undo step comes from leaving the
        // drop-down or the entry.
        const std::size_t onFile = records().size();
        const std::size_t steps = main->collection().undoList().size();
        ASSERT_FALSE(enabled(kSave));
        // Clicks the row that is already selected: the focus moves but the entry stays the same,
        // which separates leaving the control from leaving the entry.
        clickRow(rowOf(selectedText())); // the list takes the focus: the drop-down is left
        settle();
        EXPECT_FALSE(enabled(kSave));
        EXPECT_EQ(main->form().recordChanged(), 0);
        // Changing the row saves an entry that counts as changed, so a false change mark would now
        // add a record to the file and a step to the undo list.
        clickRow("Chess (Bits)");
        EXPECT_EQ(records().size(), onFile) << "no identical version";
        EXPECT_EQ(main->collection().undoList().size(), steps);
        // Back to Word, so that the second drop-down is tried on the same entry.
        clickRow("Word (Acme)");
    }
}

TEST_F(LeavingEntriesTest, UndoWithTheFocusInADropDownLeavesSaveDisabled)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    type(Field::CATEGORY, QStringLiteral("Games"));
    press(kSave);
    ASSERT_EQ(selectedText(), "Word (Acme)");
    // With the focus here, undo replaces the text of the very control the user is in. That
    // replacement must not count as typing, or Save would be enabled again.
    edit(Field::CATEGORY)->setFocus();
    settle();
    QTest::keyClick(edit(Field::CATEGORY), Qt::Key_U, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shown(Field::CATEGORY), "Office");
    EXPECT_TRUE(main->collection().undoList().empty());
    EXPECT_FALSE(enabled(kSave));
    EXPECT_EQ(main->form().recordChanged(), 0);
}

// --- An empty collection shows an empty, unchanged form ---

TEST_F(LeavingEntriesTest, NewCollectionWhileEditingShowsAnUnchangedEmptyForm)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    // Puts a step on the undo list before the collection is changed, so that the later check for a
    // disabled Undo shows the steps of the old collection are gone.
    press(kDelete);
    clickRow("Paint (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));
    ASSERT_TRUE(enabled(kSave));
    scripted.answerFile(folder.file(QStringLiteral("Empty.vtl")));
    // No gives up the typed location; the new collection must then start without any trace of it.
    scripted.answerMessage(Button::No);
    press(QStringLiteral("?FILENEW"));
    ASSERT_EQ(scripted.messages.size(), 1U);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Update Cancelled"));
    // Cleared so that the later check for no messages speaks of Exit alone.
    scripted.messages.clear();
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(shown(Field::TITLE), "");
    EXPECT_EQ(shown(Field::LOCATION), "");
    EXPECT_FALSE(enabled(kSave));
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_EQ(main->form().recordChanged(), 0);
    press(kFileExit);
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_TRUE(main->exitRequested());
}

// --- Leaving the collection asks about what was typed, as leaving the entry does ---

TEST_F(LeavingEntriesTest, NewOpenRecentAndSaveAsAskAboutWhatWasTyped)
{
    // Describes one way of leaving the collection. For Open Recent the command is null, because it
    // is run from a menu entry and not by a named control.
    struct Leaving {
        const char *name;
        bool recent; // Open Recent, the other collection second in its list
        const char *command;
        bool newTarget; // the chosen file is made by the command
        bool copies;    // the chosen file is a copy of this one
    };
    const Leaving commands[] = {
        {"File > New", false, "?FILENEW", true, false},
        {"File > Open", false, "?FILEOPEN", false, false},
        {"Open Recent", true, nullptr, false, false},
        {"Save As", false, "?FILESAVEAS", true, true},
    };
    // Skipping deleted records matters, because the old version of a saved entry can still be in
    // the file with its blank location. "(none)" keeps a file without Paint apart from one where
    // its location is empty.
    const auto locationOfPaint = [](const QString &file) -> std::string {
        for (const EntryRecord &record : readCollection(file))
            if (record.text(Field::TITLE) == "Paint" && record.byteValue(Field::DELETED) == 0)
                return std::string(record.text(Field::LOCATION));
        return std::string("(none)");
    };
    // Compares absolute paths, since the same file may be written in different ways.
    const auto same = [](const QString &a, const QString &b) {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    };
    for (const Leaving &leaving : commands) {
        // Four commands with three answers give twelve runs, each with its own main object.
        for (const int answer : {Button::Cancel, Button::No, Button::Yes}) {
            SCOPED_TRACE(std::string(leaving.name) + ", answered " + std::to_string(answer));
            open(threeEntries());
            const QString other = folder.file(QStringLiteral("Other.vtl"));
            // The folder is shared by all runs, so a file left by an earlier one is removed;
            // otherwise the check that Cancel creates no file could fail for the wrong reason.
            QFile::remove(other);
            if (!leaving.newTarget)
                writeCollection(other, {{"Delta", "Zed", "Art"}});
            // Opening the other collection and then the first one again puts the other second in
            // the recent list, at index 1, where it is picked below.
            if (leaving.recent) {
                scripted.answerFile(other);
                press(QStringLiteral("?FILEOPEN"));
                scripted.answerFile(path());
                press(QStringLiteral("?FILEOPEN"));
                settle();
            }
            clickRow("Paint (Acme)");
            type(Field::LOCATION, QStringLiteral("Attic"));
            // Opening collections during the preparation may already have left messages, so
            // counting starts here.
            const std::size_t seen = scripted.messages.size();
            scripted.answerMessage(answer);
            if (leaving.recent) {
                auto *list = window().findChild<QMenu *>(QStringLiteral("?FILERECENT"));
                ASSERT_NE(list, nullptr);
                ASSERT_GE(list->actions().size(), 2);
                list->actions().at(1)->trigger();
            } else {
                scripted.answerFile(other);
                press(QString::fromLatin1(leaving.command));
            }
            settle();

            // One question per attempt, whichever command was used.
            ASSERT_EQ(scripted.messages.size(), seen + 1);
            EXPECT_EQ(scripted.messages[seen].caption, QStringLiteral("Update Cancelled"));
            if (answer == Button::Cancel) {
                // Nothing happened: the same collection, the typing still there to save.
                EXPECT_TRUE(same(main->collection().KESTRUMFILE, path()));
                EXPECT_EQ(shown(Field::LOCATION), "Attic");
                EXPECT_TRUE(enabled(kSave));
                EXPECT_EQ(locationOfPaint(path()), "");
                if (leaving.newTarget)
                    EXPECT_FALSE(QFile::exists(other));
            } else {
                EXPECT_TRUE(same(main->collection().KESTRUMFILE, other));
                // Yes saves "Attic" into the collection being left; No leaves its location blank.
                // Save As must write the same result into the copy, so a refused edit does not get
                // into the new file.
                const std::string kept = answer == Button::Yes ? "Attic" : "";
                EXPECT_EQ(locationOfPaint(path()), kept);
                if (leaving.copies)
                    EXPECT_EQ(locationOfPaint(other), kept);
            }
            main->shutDown();
            main.reset();
        }
    }
}

TEST_F(LeavingEntriesTest, AddThenUndoOnAnEmptyCollectionLeavesItEmpty)
{
    open({});
    press(kAdd);
    // The pending entry is included in the total, so undoing the add has to bring both the number
    // and its label back to 0.
    ASSERT_EQ(main->list().totalEntries(), 1);
    press(kUndo);
    EXPECT_EQ(main->list().totalEntries(), 0);
    EXPECT_EQ(text(QStringLiteral("?TOTALENTRIES")), QStringLiteral("0"));
    EXPECT_TRUE(listRows().empty());
    EXPECT_FALSE(enabled(kSave));
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_TRUE(enabled(kAdd));
    press(kFileExit);
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_TRUE(main->exitRequested());
    // What remains is record 0; the record taken by the add is gone.
    EXPECT_EQ(records().size(), 1u);
}

// --- The collection used last is found again from any folder ---

TEST_F(LeavingEntriesTest, TheSettingsNameTheCollectionByItsFullPath)
{
    // A relative name already in the settings resolves against the working folder.
    makeCollection(QStringLiteral("Mine.vtl"), {{QStringLiteral("Mine")}});
    // Written before start(), which reads the name of the collection to open from the settings.
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"),
               QStringLiteral("Mine.vtl"));
    start();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Mine ()")});
    const QString absolute = QDir(folder.path()).absoluteFilePath(QStringLiteral("Mine.vtl"));
    // Opening replaces the relative name in the settings with the full path, which the second
    // start depends on.
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), absolute);
    main->shutDown();
    main.reset();

    // The next start, from another folder, opens it again.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("elsewhere")));
    // Moves the working folder, so "Mine.vtl" as a relative name would now be looked for in
    // "elsewhere", where it does not exist.
    QDir::setCurrent(folder.file(QStringLiteral("elsewhere")));
    start();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Mine ()")});
    EXPECT_TRUE(main->isCollectionOpen());
}

TEST_F(LeavingEntriesTest, ACollectionThatCannotBeOpenedIsReportedOnceAndOffersNewAndOpen)
{
    // The file is not created, so opening it at the start has to fail.
    const QString missing = folder.file(QStringLiteral("gone.vtl"));
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), missing);
    start();
    settle();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(missing));
    // With no collection open there is nothing for these commands to act on. File New and File
    // Open stay enabled as the way out.
    for (const char *name :
         {"?NEW", "?DUPLICATE", "?DELETE", "?SAVE", "?UNDO", "?FIND", "?KESTRUMNEW",
          "?KESTRUMDUPLICATE", "?KESTRUMDELETE", "?KESTRUMSAVE", "?KESTRUMUNDO", "?KESTRUMFIND"})
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(enabled(QStringLiteral("?FILENEW")));
    EXPECT_TRUE(enabled(QStringLiteral("?FILEOPEN")));

    // Nothing the user does with the list or the form says it again or offers Add.
    focusField(Field::TITLE);
    clickCheck(kSortCheck);
    settle();
    clickLetter(3);
    settle();
    // Still the one message from the start: using the title box, the sort check and the letter bar
    // must not try to open the file again.
    EXPECT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(modalsShown.isEmpty()) << modalsShown.join(u',').toStdString();
    EXPECT_FALSE(enabled(kAdd));

    scripted.answerFile(folder.file(QStringLiteral("fresh.vtl")));
    // Creating a collection ends the closed state, and the commands come back, Delete included
    // even though the new collection has no entries.
    press(QStringLiteral("?FILENEW"));
    EXPECT_TRUE(enabled(kAdd));
    EXPECT_TRUE(enabled(QStringLiteral("?FIND")));
    EXPECT_TRUE(enabled(kDelete));
}

} // namespace
