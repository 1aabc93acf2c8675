// The open collection without a window: reading it with its purge, add, save and delete as
// transactions, and undo of each kind of step. A step that fails leaves the file, the lists
// and the undo list as they were.

#include "data/session/Collection.h"

#include "data/record/CollectionKeys.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

using vantrel::testing::Entry;
using vantrel::testing::writeCollection;

// A record on file: its title and deletion mark.
struct Stored {
    std::string title;
    int deleted;
    bool operator==(const Stored &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Stored &s)
{
    return out << s.title << (s.deleted ? " (deleted)" : "");
}

class CollectionTest : public ::testing::Test {
protected:
    // Writes the collection (a header record, then `entries` in file order) and reads it.
    void open(const std::vector<Entry> &entries)
    {
        m_path = folder.file(QStringLiteral("test.vtl"));
        writeCollection(m_path, entries);
        c.KESTRUMFILE = m_path;
        c.file().setPath(m_path);
        ASSERT_EQ(c.file().open(), 0);
        loaded = c.load(ListKey::TitleKey);
    }

    // Every record after the header, in file order, read through a file of its own.
    std::vector<Stored> stored()
    {
        std::vector<Stored> out;
        EntryRecord record;
        RecordFile file(record);
        file.setPath(m_path);
        EXPECT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
        EXPECT_EQ(file.setFileOrder(), 0);
        EXPECT_EQ(file.next(), 0); // the header
        while (file.next() == 0)
            out.push_back(
                {std::string(record.text(Field::TITLE)), record.byteValue(Field::DELETED)});
        static_cast<void>(file.close());
        return out;
    }

    // The titles of the rows of ALLQUEUE, from their keys (a blank row's as "").
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (const EntryRow &row : c.lists().allRows())
            out.push_back(row.titleKey.substr(0, row.titleKey.find(" (")));
        return out;
    }

    // The entry of ALLQUEUE's row `index` shown in the form, as a row change shows it.
    void show(std::size_t index)
    {
        const EntryRow row = c.lists().allRows().at(index);
        ASSERT_EQ(c.showEntry(row, ListKey::TitleKey).code, 0);
    }

    // The shown entry edited and saved.
    StepResult saveAs(const std::string &title, const std::string &category = {})
    {
        c.editField(Field::TITLE, title);
        if (!category.empty())
            c.editField(Field::CATEGORY, category);
        return c.SAVERECORD(ShownList{}, changes);
    }

    TestFolder folder;
    Collection c;
    LoadResult loaded;
    ListChanges changes;

private:
    QString m_path;
};

const std::vector<Entry> kThree = {
    {"Pear", "Zed", "Games"}, {"Apple", "Acme", "Business"}, {"Fig", "", "Games"}};

TEST_F(CollectionTest, ALoadListsTheLiveEntriesAndRemovesTheRestFromTheFile)
{
    open({{"Pear", "Zed", "Games"},
          {.title = "Old pear", .artist = "Old", .category = "Old", .deleted = 1},
          {"", "Untitled", "Blank"},
          {"apple", "Acme", "Business"},
          {"Fig", "", "Games"}});
    EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(loaded.purgeFailure.code, 0);
    EXPECT_EQ(stored(), (std::vector<Stored>{{"Pear", 0}, {"apple", 0}, {"Fig", 0}}));
    // The language's order: letters without regard to case.
    EXPECT_EQ(listed(), (std::vector<std::string>{"apple", "Fig", "Pear"}));
    EXPECT_EQ(c.lists().categories(), (std::vector<std::string>{"Business", "Games"}));
    EXPECT_EQ(c.lists().suppliers(), (std::vector<std::string>{"Acme", "Zed"}));

    // In supplier order the blank supplier comes first.
    ASSERT_EQ(c.load(ListKey::StarKey).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fig", "apple", "Pear"}));
}

TEST_F(CollectionTest, APurgeStepThatFailsIsTakenBackWholeAndTheLoadGoesOn)
{
    for (const StoreOp op : {StoreOp::Begin, StoreOp::Delete, StoreOp::Commit}) {
        SCOPED_TRACE(static_cast<int>(op));
        TestFolder own;
        Collection fresh;
        const QString path = own.file(QStringLiteral("purge.vtl"));
        writeCollection(path, {{.title = "Gone", .deleted = 1},
                               {.title = "Kept"},
                               {.title = "Gone too", .deleted = 1}});
        fresh.file().setPath(path);
        ASSERT_EQ(fresh.file().open(), 0);
        // The second delete fails: the first is rolled back with it.
        fresh.file().failNext(op, StoreCode::FileSystemError, op == StoreOp::Delete ? 1 : 0);
        const LoadResult result = fresh.load(ListKey::TitleKey);
        EXPECT_EQ(result.outcome, LoadOutcome::Loaded);
        EXPECT_EQ(result.purgeFailure.code, StoreCode::FileSystemError);
        EXPECT_FALSE(fresh.file().inTransaction());
        ASSERT_EQ(fresh.lists().allRows().size(), 1u);
        EXPECT_EQ(fresh.lists().allRows()[0].titleKey, "Kept ()");
        EXPECT_EQ(fresh.file().recordCount(), 4) << "the file keeps what the purge would remove";
        // The next load removes them.
        ASSERT_EQ(fresh.load(ListKey::TitleKey).purgeFailure.code, 0);
        EXPECT_EQ(fresh.file().recordCount(), 2);
    }
}

TEST_F(CollectionTest, ASaveMarksTheShownVersionDeletedAndAddsTheEditedOne)
{
    open(kThree);
    show(0); // Apple
    const RecordPosition old = c.currentPointer();
    const StepResult saved = saveAs("Quince", "Tools");
    ASSERT_TRUE(saved.done());
    EXPECT_EQ(stored(),
              (std::vector<Stored>{{"Pear", 0}, {"Apple", 1}, {"Fig", 0}, {"Quince", 0}}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fig", "Pear", "Quince"}));
    EXPECT_TRUE(changes.newCategory);
    EXPECT_FALSE(changes.newSupplier);
    EXPECT_EQ(c.lists().categories(), (std::vector<std::string>{"Business", "Games", "Tools"}));
    EXPECT_NE(c.currentPointer(), old);
    EXPECT_EQ(c.sortKey(), "Quince (Acme)");
    ASSERT_EQ(c.undoList().size(), 1u);
    const UndoStep &step = c.undoList().last();
    EXPECT_EQ(step.action, UndoAction::Save);
    EXPECT_EQ(step.pointer, c.currentPointer());
    EXPECT_EQ(step.oldPointer, old);
    EXPECT_EQ(step.sortKey, "Apple (Acme)");
}

TEST_F(CollectionTest, ASaveWhoseStepFailsLeavesFileListsAndUndoAsTheyWere)
{
    struct Case {
        StoreOp op;
        const char *caption;
    };
    const Case cases[] = {
        {StoreOp::Begin, "Can't Begin Save"},           {StoreOp::Get, "Can't Get Shown Record"},
        {StoreOp::Put, "Can't Put Shown Record"},       {StoreOp::Add, "Can't Add Saved Record"},
        {StoreOp::Commit, "Can't Commit Saved Record"},
    };
    open(kThree);
    const std::vector<Stored> before = stored();
    const std::vector<std::string> rowsBefore = listed();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.caption);
        show(0);
        c.file().failNext(k.op, StoreCode::FileSystemError);
        const StepResult saved = saveAs("Quince");
        EXPECT_FALSE(saved.done());
        EXPECT_EQ(saved.error.code, StoreCode::FileSystemError);
        EXPECT_EQ(saved.failedStep, QString::fromLatin1(k.caption));
        EXPECT_FALSE(c.file().inTransaction());
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(listed(), rowsBefore);
        EXPECT_TRUE(c.undoList().empty());
        EXPECT_EQ(c.shown().text(Field::TITLE), "Quince") << "the buffer keeps the edits";
    }
}

TEST_F(CollectionTest, AnAddIsOnFileAtOnceAndGoesAgainWithoutATitle)
{
    open(kThree);
    c.putInForm(EntryRecord{});
    ASSERT_TRUE(c.ADDRECORD(UndoStep{}).done());
    const RecordPosition pending = c.pendingAdd();
    ASSERT_NE(pending, 0);
    EXPECT_EQ(stored().back(), (Stored{"", 1})) << "marked deleted until it is saved";
    EXPECT_EQ(c.lists().allRows().back().pointer, pending);

    // Another entry saved meanwhile sorts before the pending add's row, which stays.
    show(2); // Pear
    c.editField(Field::TITLE, "Zucchini");
    ASSERT_TRUE(c.SAVERECORD(ShownList{}, changes).done());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Zucchini", ""}));
    EXPECT_EQ(c.pendingAdd(), pending);

    // Discarded: its record leaves the file, its row the list.
    c.DELETEPENDINGADD(ShownList{});
    EXPECT_EQ(c.pendingAdd(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Zucchini"}));
    EXPECT_EQ(stored(),
              (std::vector<Stored>{{"Pear", 1}, {"Apple", 0}, {"Fig", 0}, {"Zucchini", 0}}));

    // An add the file refuses leaves no pending add, no row and no undo step.
    const std::size_t steps = c.undoList().size();
    c.file().failNext(StoreOp::Add, StoreCode::FileSystemError);
    const StepResult refused = c.ADDRECORD(UndoStep{});
    EXPECT_EQ(refused.failedStep, QStringLiteral("Can't Add New Record"));
    EXPECT_EQ(c.pendingAdd(), 0);
    EXPECT_EQ(c.lists().allRows().size(), 3u);
    EXPECT_EQ(stored().size(), 4u);
    EXPECT_EQ(c.undoList().size(), steps);
}

TEST_F(CollectionTest, ADeleteMarksTheRecordAndAFailedOneChangesNothing)
{
    open(kThree);
    show(1); // Fig
    c.file().failNext(StoreOp::Put, StoreCode::FileSystemError);
    const StepResult refused = c.deleteShown(ShownList{});
    EXPECT_EQ(refused.failedStep, QStringLiteral("Can't Put Deleted Record"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Pear"}));
    EXPECT_TRUE(c.undoList().empty());
    EXPECT_EQ(stored()[2], (Stored{"Fig", 0}));

    ASSERT_TRUE(c.deleteShown(ShownList{}).done());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Pear"}));
    EXPECT_EQ(stored()[2], (Stored{"Fig", 1}));
    ASSERT_EQ(c.undoList().size(), 1u);
    EXPECT_EQ(c.undoList().last().action, UndoAction::Delete);
}

// What was typed into the form goes with the entry: the record is marked as it stands on
// file, so that undoing the delete brings back what was saved, under its keys.
TEST_F(CollectionTest, ADeleteMarksTheEntryAsOnFileWhateverTheFormHolds)
{
    open(kThree);
    show(1); // Fig
    c.editField(Field::TITLE, "");
    c.editField(Field::LOCATION, "Attic");
    c.file().failNext(StoreOp::Put, StoreCode::FileSystemError);
    EXPECT_FALSE(c.deleteShown(ShownList{}).done());
    EXPECT_TRUE(c.shown().isBlank(Field::TITLE)) << "until it is deleted, the form keeps the edits";
    EXPECT_EQ(c.shown().text(Field::LOCATION), "Attic");

    ASSERT_TRUE(c.deleteShown(ShownList{}).done());
    EXPECT_EQ(stored()[2], (Stored{"Fig", 1}));
    ListChanges undoChanges;
    RecordPosition select = 0;
    ASSERT_TRUE(c.undoLast(ShownList{}, undoChanges, select).done());
    EXPECT_EQ(stored()[2], (Stored{"Fig", 0}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Pear"}));
    ASSERT_EQ(c.file().get(select), 0);
    EXPECT_TRUE(c.shown().isBlank(Field::LOCATION));
    EXPECT_EQ(c.shown().text(Field::TITLEKEY), "Fig ()");
    ASSERT_EQ(c.load(ListKey::TitleKey).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Pear"}));
}

// One answer for every command that leaves the shown entry: typed values are saved, kept
// or taken back on the user's word, never dropped on the way.
TEST_F(CollectionTest, LeavingTheShownEntryNeverDropsWhatWasTyped)
{
    using L = Leaving;
    const std::array<LeaveFor, 6> commands = {LeaveFor::Save,      LeaveFor::OtherEntry,
                                              LeaveFor::SameEntry, LeaveFor::Copy,
                                              LeaveFor::Undo,      LeaveFor::Delete};
    struct State {
        const char *name;
        bool newEntry;
        std::function<void(Collection &)> type;
        bool typed;                     // the form then holds values that are not on file
        bool editing;                   // editing has started (RECORDCHANGED)
        std::array<Leaving, 6> answers; // in the order of `commands`
    };
    const auto none = [](Collection &) {};
    const auto location = [](Collection &k) { k.editField(Field::LOCATION, "Attic"); };
    const auto noTitle = [](Collection &k) { k.editField(Field::TITLE, ""); };
    const auto title = [](Collection &k) { k.editField(Field::TITLE, "Mail"); };
    const auto unreadable = [](Collection &k) { k.refuseTyping(Field::VALUE, "12,50"); };
    // clang-format off
    const State states[] = {
        {"as on file",        false, none,       false, false,
         {L::SaveFirst,  L::GoOn,       L::SaveFirst,  L::GoOn,       L::GoOn,     L::GoOn}},
        {"clicked into",      false, none,       false, true,
         {L::SaveFirst,  L::SaveFirst,  L::SaveFirst,  L::GoOn,       L::GoOn,     L::GoOn}},
        {"typed into",        false, location,   true,  true,
         {L::SaveFirst,  L::SaveFirst,  L::SaveFirst,  L::GoOn,       L::TakeBack, L::GoOn}},
        {"title cleared",     false, noTitle,    true,  true,
         {L::NeedsTitle, L::NeedsTitle, L::NeedsTitle, L::GoOn,       L::TakeBack, L::GoOn}},
        {"refused text",      false, unreadable, true,  true,
         {L::Unreadable, L::Unreadable, L::Unreadable, L::Unreadable, L::TakeBack, L::GoOn}},
        {"new, as added",     true,  none,       false, true,
         {L::Discard,    L::Discard,    L::Keep,       L::GoOn,       L::GoOn,     L::Discard}},
        {"new, typed into",   true,  location,   true,  true,
         {L::Discard,    L::NeedsTitle, L::Keep,       L::GoOn,       L::GoOn,     L::Discard}},
        {"new, titled",       true,  title,      true,  true,
         {L::SaveFirst,  L::SaveFirst,  L::SaveFirst,  L::GoOn,       L::GoOn,     L::Discard}},
        {"new, refused text", true,  unreadable, true,  true,
         {L::Unreadable, L::Unreadable, L::Unreadable, L::Unreadable, L::GoOn,     L::Discard}},
    };
    // clang-format on
    open(kThree);
    for (const State &state : states) {
        SCOPED_TRACE(state.name);
        show(0);
        if (state.newEntry) {
            c.putInForm(EntryRecord{});
            ASSERT_TRUE(c.ADDRECORD(UndoStep{}).done());
            // Shown as the window shows it.
            ASSERT_EQ(c.showEntry(c.lists().allRows().back(), ListKey::TitleKey).code, 0);
        }
        state.type(c);
        EXPECT_EQ(c.formHoldsTyping(), state.typed);
        for (std::size_t i = 0; i < commands.size(); ++i)
            EXPECT_EQ(static_cast<int>(c.leaving(commands[i], state.editing)),
                      static_cast<int>(state.answers[i]))
                << "command " << i;
        // Shown afresh, the field holds what MOV holds again.
        c.typingShown(Field::VALUE);
        EXPECT_TRUE(c.refusedTyping().empty());
        if (state.newEntry)
            c.DELETEPENDINGADD(ShownList{});
    }
    EXPECT_EQ(stored(), (std::vector<Stored>{{"Pear", 0}, {"Apple", 0}, {"Fig", 0}}))
        << "answering changes nothing";
}

TEST_F(CollectionTest, UndoTakesBackEachKindOfStepNewestFirst)
{
    open(kThree);
    const std::vector<Stored> original = stored();
    show(0); // Apple, saved as Quince
    ASSERT_TRUE(saveAs("Quince").done());
    show(0); // Fig, deleted
    ASSERT_TRUE(c.deleteShown(ShownList{}).done());
    c.putInForm(EntryRecord{}); // a new entry, still pending
    ASSERT_TRUE(c.ADDRECORD(UndoStep{UndoAction::Add, "Pear", 0, 0, 0}).done());
    ASSERT_EQ(c.undoList().size(), 3u);
    EXPECT_EQ(c.undoList().last().pointer, c.pendingAdd());

    ListChanges undoChanges;
    RecordPosition select = 0;
    // The add: its record goes from the file and its row from the list.
    ASSERT_TRUE(c.undoLast(ShownList{}, undoChanges, select).done());
    EXPECT_EQ(c.pendingAdd(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Pear", "Quince"}));
    EXPECT_EQ(stored().size(), 4u);

    // The delete: the entry is live and listed again.
    ASSERT_TRUE(c.undoLast(ShownList{}, undoChanges, select).done());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fig", "Pear", "Quince"}));
    EXPECT_EQ(c.lists().allRows()[0].pointer, select);

    // The save: the previous version is the live one again, its category back.
    ASSERT_TRUE(c.undoLast(ShownList{}, undoChanges, select).done());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Pear"}));
    EXPECT_EQ(c.currentPointer(), select);
    EXPECT_EQ(c.sortKey(), "Apple (Acme)");
    std::vector<Stored> expected = original;
    expected.push_back({"Quince", 1});
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(c.undoList().empty());
}

TEST_F(CollectionTest, AnUndoThatCannotBeDoneLeavesTheStepAndTheFile)
{
    open(kThree);
    show(0);
    ASSERT_TRUE(saveAs("Quince").done());
    const std::vector<Stored> saved = stored();
    const std::vector<std::string> rows = listed();
    ListChanges undoChanges;
    RecordPosition select = 0;

    // The step's record cannot be read: nothing changed, and the user is told.
    c.file().failNext(StoreOp::Get, StoreCode::RecordNotAvailable);
    StepResult r = c.undoLast(ShownList{}, undoChanges, select);
    EXPECT_FALSE(r.done());
    EXPECT_EQ(r.failedStep, QStringLiteral("Can't Get Undo Save Record"));
    EXPECT_EQ(c.undoList().size(), 1u);
    EXPECT_EQ(stored(), saved);

    // The second mark cannot be flipped: the first is taken back with it.
    c.file().failNext(StoreOp::Put, StoreCode::FileSystemError, 1);
    r = c.undoLast(ShownList{}, undoChanges, select);
    EXPECT_EQ(r.failedStep, QStringLiteral("Can't Put Undo Old Record"));
    EXPECT_EQ(r.error.code, StoreCode::FileSystemError);
    EXPECT_FALSE(c.file().inTransaction());
    EXPECT_EQ(c.undoList().size(), 1u);
    EXPECT_EQ(stored(), saved);
    EXPECT_EQ(listed(), rows);

    // And then it can.
    EXPECT_TRUE(c.undoLast(ShownList{}, undoChanges, select).done());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apple", "Fig", "Pear"}));
}

TEST_F(CollectionTest, AReloadDropsTheUndoSteps)
{
    open(kThree);
    show(0);
    ASSERT_TRUE(saveAs("Quince").done());
    ASSERT_FALSE(c.undoList().empty());
    ASSERT_EQ(c.load(ListKey::TitleKey).outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(c.undoList().empty());
    EXPECT_EQ(stored().size(), 3u) << "the superseded version is gone";
}

// The window offers Undo, Add and Duplicate by what it is told: each signal comes once the
// change is made, and a step that fails says nothing.
TEST_F(CollectionTest, SaysWhenTheUndoStepsOrThePendingAddChange)
{
    open(kThree);
    // What the collection held each time it spoke: the kind of signal, steps, pending add.
    std::vector<std::string> heard;
    const auto note = [this, &heard](const char *what) {
        heard.push_back(std::string(what) + " " + std::to_string(c.undoList().size()) + " " +
                        (c.pendingAdd() != 0 ? "pending" : "none"));
    };
    QObject::connect(&c, &Collection::undoChanged, [&note] { note("undo"); });
    QObject::connect(&c, &Collection::pendingAddChanged, [&note] { note("add"); });

    show(0);
    c.file().failNext(StoreOp::Put, StoreCode::FileSystemError);
    ASSERT_FALSE(saveAs("Quince").done());
    EXPECT_TRUE(heard.empty()) << "a save taken back changes nothing";

    show(0);
    ASSERT_TRUE(saveAs("Quince").done());
    c.putInForm(EntryRecord{});
    ASSERT_TRUE(c.ADDRECORD(UndoStep{}).done());
    ASSERT_EQ(c.showEntry(c.lists().allRows().back(), ListKey::TitleKey).code, 0);
    ASSERT_TRUE(saveAs("Melon").done()); // the new entry is live: no pending add is left
    RecordPosition select = 0;
    ListChanges undone;
    ASSERT_TRUE(c.undoLast(ShownList{}, undone, select).done());
    c.clearUndo();
    c.clearUndo(); // nothing left to clear: nothing to say
    EXPECT_EQ(heard, (std::vector<std::string>{"undo 1 none", "add 1 pending", "undo 2 pending",
                                               "add 3 none", "undo 3 none", "undo 2 none",
                                               "undo 0 none"}));
}

} // namespace
