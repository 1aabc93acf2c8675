#pragma once

#include "data/record/EntryRecord.h"
#include "data/session/EntryLists.h"
#include "data/session/EntrySearch.h"
#include "data/session/UndoList.h"
#include "platform/store/RecordStore.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The open collection: the file (KESTRUM) with its record buffer (MOV), the lists that mirror
// it, the pending add and the undo list, and the commands' work on them. Every change that
// reaches the file is one transaction, and the lists change only after the file has: a step
// that fails leaves both as they were and returns the store's error for the window to show.
//
// The window passes what it shows (ShownList) and shows the outcome: the entry to select,
// the tabs and drop-downs of categories and suppliers that came in. The buffers and the
// shown entry's place are the collection's own: the window reads them and changes them
// through the operations below, and hears through the signals what changed the commands it
// offers.

namespace vantrel {

// What the window shows, as far as the lists' upkeep depends on it.
struct ShownList {
    ListKey order = ListKey::TitleKey; // of ALLQUEUE and a category's rows
    bool categoryTab = false;          // TABQUEUE holds the rows of `category`
    std::string category;
};

// The texts a change brought into the lists.
struct ListChanges {
    bool newCategory = false;
    bool newSupplier = false;
};

// Why a command leaves the entry the form shows. What becomes of the values typed into the
// form, and of a new entry, is one answer for every command (Collection::leaving): nothing
// typed is dropped on the way unless the user takes it back.
enum class LeaveFor : std::uint8_t {
    Save,       // the Save command
    OtherEntry, // a row, a letter, a tab, the sort order, a search, Add, a report, Exit (Yes)
    SameEntry,  // the notes and system pages, a picture: saved with what they changed
    Copy,       // Duplicate: the copy takes the form as it stands
    Undo,       // typed values are the newest change
    Delete,     // the entry goes as it stands on file
};

// The answer: what the command does with the form before it goes on.
enum class Leaving : std::uint8_t {
    GoOn,       // nothing typed is at stake: the command goes ahead
    SaveFirst,  // the form is saved first (a new entry with a title becomes live)
    Discard,    // the new entry goes: nothing was typed into it, or Save or Delete found no title
    Keep,       // the new entry stays, with what was typed, until it gets a title
    TakeBack,   // the typed values go and the entry is shown as on file; nothing else is undone
    NeedsTitle, // refused: a version without a title would be removed at the next load
    Unreadable, // refused: a field shows typed text it could not take (refusedTyping())
};

// Text typed into a field of the form that the field could not take (a date or an amount it
// cannot read): the form shows it, MOV does not hold it.
struct RefusedTyping {
    Field field;
    QString typed;
};

// How reading the collection went.
enum class LoadOutcome : std::uint8_t {
    NotOpen, // no file open: the lists are empty
    Loaded,  // the lists mirror the file (see LoadResult::purgeFailure)
    Damaged, // damage met on the way: the file is closed, the lists empty
    Lost,    // the purge could not be taken back and the file not opened again: closed
    Stopped, // the watch asked the load to stop: the file is closed, the lists empty
};

// Told of a load's progress on the thread the load runs on, after each record read: its
// position and the file's last one. Returning false stops the load.
using LoadWatch = std::function<bool(RecordPosition read, RecordPosition last)>;

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NotOpen;
    StoreError error;        // with Damaged and Lost: why
    StoreError purgeFailure; // with Loaded: a purge step that failed (its work was taken back)
};

class Collection : public QObject {
    Q_OBJECT

public:
    Collection() = default;
    // Closed without a word: whoever could be told has closed it already.
    ~Collection() override;
    Collection(const Collection &) = delete;
    Collection &operator=(const Collection &) = delete;

    QString KESTRUMFILE; // the collection's path (never cut)

    // The shown entry as the form shows it (MOV), with what was typed into it.
    const EntryRecord &shown() const { return MOV; }
    // The shown entry as it was read from the file (CURRENTRECORD).
    const EntryRecord &shownAsRead() const { return CURRENTRECORD; }
    // The record of the shown entry; 0 when none is shown.
    RecordPosition currentPointer() const { return CURRENTPOINTER; }
    // The shown entry's row: its text in the list's order and its kind.
    const std::string &sortKey() const { return CURRENTSORTKEY; }
    std::uint8_t keyType() const { return CURRENTKEYTYPE; }
    // The row to select next: its text and kind (SELECTCURRENTENTRY looks for it).
    void setSortKey(std::string key, std::uint8_t keyType);
    // What the form's controls and the notes pages are bound to: whatever they write is
    // typed into the shown entry.
    EntryRecord &formBuffer() { return MOV; }
    // Typing: a text field of the shown entry takes `text` (Windows-1252 bytes).
    void editField(Field field, std::string_view text);
    // The form holds `values`, as if typed: the shown entry stays where it is.
    void putInForm(const EntryRecord &values);

    // The entry of `row` read from the file and shown, its row's text taken through `key`;
    // a read that fails leaves the entry shown with what the buffer holds, and its error.
    [[nodiscard]] StoreError showEntry(const EntryRow &row, ListKey key);
    // No entry shown: a blank form, unchanged.
    void showNothing();
    // The header record of a new file added, stamped now, from a blank buffer.
    [[nodiscard]] int addHeaderRecord();

    RecordFile &file() { return KESTRUM; }
    const RecordFile &file() const { return KESTRUM; }
    bool isOpen() const { return KESTRUM.isOpen(); }
    const EntryLists &lists() const { return m_lists; }
    // The list the window shows (ACTQUEUE) and the key its rows show.
    void showList(ActiveList active) { m_lists.setActive(active); }
    // ALLQUEUE in another order.
    void sortAllQueue(ListKey order) { m_lists.sortAllQueue(order); }
    // TABQUEUE: the rows of a category, a search's results, or nothing.
    void BUILDTABQUEUE(std::string_view category) { m_lists.BUILDTABQUEUE(category); }
    void showFound(std::vector<EntryRow> rows) { m_lists.showFound(std::move(rows)); }
    void clearTab() { m_lists.clearTab(); }
    // True when the category was listed and has gone.
    bool DELETECATEGORY(std::string_view category) { return m_lists.DELETECATEGORY(category); }
    const UndoList &undoList() const { return m_undo; }
    // The steps name positions of a file as it was before a reload: they go.
    void clearUndo();
    // The undo step of the pending add taken off the list: its record is about to go, and
    // nothing is left to undo. Nothing when there is no pending add or no step of it.
    std::optional<UndoStep> takePendingAddStep();
    // The record of a new entry on file, marked deleted until it is saved with a title; 0
    // when there is none.
    RecordPosition pendingAdd() const { return PENDINGADD; }

    // The form beyond MOV: fields showing typed text they could not take, until each is
    // mended, taken back or shown afresh.
    void refuseTyping(Field field, const QString &typed);
    void typingShown(Field field); // the field shows MOV's value again
    const std::vector<RefusedTyping> &refusedTyping() const { return m_refused; }
    // Values typed into the form that are not on file: edits of MOV, or refused text.
    bool formHoldsTyping() const;
    // What a command that leaves the shown entry does with the form first. `editing`: editing
    // has started on the shown entry (RECORDCHANGED), so a row change writes a new version.
    Leaving leaving(LeaveFor why, bool editing) const;

    // Before another file is opened: no pending add, no undo steps, empty lists.
    void forget();
    // Reads the open file into the lists (sorted by `order`), removing every superseded or
    // untitled record from it for good in one transaction; the undo steps go, as the versions
    // they name do.
    [[nodiscard]] LoadResult load(ListKey order, const LoadWatch &watch = {});

    // The row of the file's current record (in MOV).
    EntryRow currentRecordRow() const;

    // ADDRECORD: MOV on file as a pending add, stamped now, with a blank row at the end of the
    // list shown; it becomes the shown entry, and its undo step returns to `returnTo` (the
    // entry shown before it: record, row text and kind).
    [[nodiscard]] StepResult ADDRECORD(UndoStep returnTo);
    // SAVERECORD: the shown version (CURRENTRECORD, at CURRENTPOINTER) marked deleted and MOV
    // added as the live version, in one transaction; then the lists and an undo step. The
    // pending add, if MOV is it, is saved as a live entry. On failure MOV holds the edits.
    [[nodiscard]] StepResult SAVERECORD(const ShownList &shown, ListChanges &changes);
    // The shown entry (at CURRENTPOINTER) marked deleted as it stands on file, so that undoing
    // brings back what was saved, under the keys its rows have; what was typed goes with it.
    // Then the lists and an undo step.
    [[nodiscard]] StepResult deleteShown(const ShownList &shown);
    // The pending add's record removed (left marked deleted should that fail: the next load
    // removes it) and its row gone.
    void DELETEPENDINGADD(const ShownList &shown);
    // Takes back the newest undo step; once done it leaves the list, and `select` receives
    // the record of the entry to show. A step that cannot be taken back stays, with the file,
    // the lists, the pending add and the form as they were, and the result names what failed.
    [[nodiscard]] StepResult undoLast(const ShownList &shown, ListChanges &changes,
                                      RecordPosition &select);

    // Find: every live entry whose search image holds the text, as the rows of a results
    // list, sorted by the title key (the supplier key where there is none). The scan reads
    // through MOV and puts it back.
    std::vector<EntryRow> findEntries(const TextSearch &search);

    // The file's current record (in MOV) into the lists: its rows, its category and supplier.
    // The rows of the version at `pointer` give way to the current record's, each moved only
    // as far as its new sorted place: a save's list change.
    ListChanges replaceEntryRows(RecordPosition pointer, const EntryRecord &version,
                                 const ShownList &shown);
    ListChanges listCurrentRecord(const ShownList &shown);
    // The rows of the entry at `pointer`, found by the key they have in `version`, leave.
    void removeEntryRows(RecordPosition pointer, const EntryRecord &version,
                         const ShownList &shown);

signals:
    // The undo list gained or lost steps.
    void undoChanged();
    // A new entry came on file as a pending add, or the pending add went.
    void pendingAddChanged();

private:
    void setPendingAdd(RecordPosition pointer);

    // The record buffers: the form shows and edits MOV.
    EntryRecord MOV;           // the entry record buffer
    EntryRecord CHG;           // scratch copy of an entry
    EntryRecord CURRENTRECORD; // the shown entry as it was loaded
    // The shown entry: its record and its row's text and kind.
    RecordPosition CURRENTPOINTER = 0;
    std::string CURRENTSORTKEY;
    std::uint8_t CURRENTKEYTYPE = 0;
    RecordFile KESTRUM{MOV};
    RecordPosition PENDINGADD = 0;
    EntryLists m_lists;
    UndoList m_undo;
    std::vector<RefusedTyping> m_refused;
};

} // namespace vantrel
