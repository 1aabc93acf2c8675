#pragma once

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The undo list of an open collection (UNDOQUEUE): the adds, saves and deletes done since it
// was read, newest last. A step holds record positions only: a save leaves the previous version
// in the file marked deleted and a delete only marks its record, so undoing flips marks back.

namespace vantrel {

namespace UndoAction {
inline constexpr std::uint8_t Add = 1; // also Duplicate
inline constexpr std::uint8_t Save = 3;
inline constexpr std::uint8_t Delete = 4;
} // namespace UndoAction

// A row of UNDOQUEUE.
struct UndoStep {
    std::uint8_t action = 0;
    std::string sortKey; // list key of the row to select after undoing
    std::uint8_t keyType = 0;
    RecordPosition pointer = 0;
    RecordPosition oldPointer = 0;
};

class UndoList {
public:
    bool empty() const { return UNDOQUEUE.empty(); }
    std::size_t size() const { return UNDOQUEUE.size(); }
    const UndoStep &last() const { return UNDOQUEUE.back(); }
    const UndoStep &operator[](std::size_t i) const { return UNDOQUEUE[i]; }
    const std::vector<UndoStep> &steps() const { return UNDOQUEUE; }

    void push(UndoStep step) { UNDOQUEUE.push_back(std::move(step)); }
    void dropLast() { UNDOQUEUE.pop_back(); }
    void clear() { UNDOQUEUE.clear(); }
    // The newest step when it is the add of the pending record `pending`, else null.
    const UndoStep *pendingAddStep(RecordPosition pending) const;

private:
    std::vector<UndoStep> UNDOQUEUE;
};

// What a command's store work came to: done, or the store's error and, when the user is to
// be told, the caption naming the step that failed.
struct StepResult {
    StoreError error;
    QString failedStep; // empty: nothing to report (a record that could not be read)
    bool done() const { return error.code == StoreCode::NoError; }
};

// The store work of undoing a step, on `file`, whose buffer holds the form's record. `kept`
// is scratch space for that record (CHG). Each is done whole or not at all: its reads and
// writes are one transaction, or its one write follows its read. On failure the file and the
// buffer hold what they held before, and the result names the step that failed, for the user
// to be told; the undo step stays. On success the buffer holds the record the step restores.
//
// A save: the new version marked deleted and the previous one live again. `newVersion`
// receives the version taken back.
[[nodiscard]] StepResult flipSaveMarks(RecordFile &file, EntryRecord &kept, const UndoStep &step,
                                       EntryRecord &newVersion);
// A delete: the record live again.
[[nodiscard]] StepResult reviveDeleted(RecordFile &file, EntryRecord &kept, const UndoStep &step);
// An add: the added record (the pending add, or the record its save's undo made live again)
// removed for good, and the entry shown before the add read (none on an empty collection:
// the buffer is left as it was). An added record gone already counts as removed; `wasThere`
// tells whether it went now, and `removed` receives it.
[[nodiscard]] StepResult removeAddedRecord(RecordFile &file, EntryRecord &kept,
                                           const UndoStep &step, EntryRecord &removed,
                                           bool &wasThere);

// After a failed step inside a transaction: the transaction rolled back, the failed step's
// error returned.
StoreError abandonTransaction(RecordFile &file);

} // namespace vantrel
