#include "data/session/UndoList.h"

namespace vantrel {

const UndoStep *UndoList::pendingAddStep(RecordPosition pending) const
{
    if (!UNDOQUEUE.empty() && UNDOQUEUE.back().action == UndoAction::Add &&
        UNDOQUEUE.back().pointer == pending)
        return &UNDOQUEUE.back();
    return nullptr;
}

StoreError abandonTransaction(RecordFile &file)
{
    const StoreError error = file.error();
    // The step that failed is what the user is told about; a rollback that fails as well
    // leaves the transaction to the close, which rolls it back.
    if (file.inTransaction())
        static_cast<void>(file.rollback());
    return error;
}

namespace {

// The step's first record into the buffer, before anything changes; one that cannot be read
// leaves the buffer as it was, and the step to be tried again.
StepResult readStepRecord(RecordFile &file, EntryRecord &kept, RecordPosition position,
                          const QString &caption)
{
    EntryRecord &buffer = file.buffer();
    kept = buffer;
    if (file.get(position) == StoreCode::NoError)
        return {};
    const StoreError error = file.error();
    buffer = kept;
    return {error, caption};
}

} // namespace

StepResult removeAddedRecord(RecordFile &file, EntryRecord &kept, const UndoStep &step,
                             EntryRecord &removed, bool &wasThere)
{
    EntryRecord &buffer = file.buffer();
    wasThere = false;
    kept = buffer;
    const auto fail = [&](const QString &caption) {
        const StoreError error = abandonTransaction(file);
        buffer = kept;
        return StepResult{error, caption};
    };
    // The removal and both reads in one transaction: a fault at any of them leaves the added
    // record on file, and the step with it.
    if (file.beginTransaction(1) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Begin Undo"));
    const int found = file.get(step.pointer);
    // Gone already counts as done: a pending add discarded without a title is.
    if (found != StoreCode::NoError && found != StoreCode::RecordNotAvailable)
        return fail(QStringLiteral("Can't Get Added Record"));
    const bool there = found == StoreCode::NoError;
    if (there) {
        removed = buffer;
        if (file.deleteCurrent() != StoreCode::NoError)
            return fail(QStringLiteral("Can't Delete Added Record"));
    }
    if (step.oldPointer != 0 && file.get(step.oldPointer) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Get Undo Old Record"));
    if (file.commit() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Commit Undo"));
    if (step.oldPointer == 0)
        buffer = kept; // no entry to return to
    wasThere = there;
    return {};
}

StepResult flipSaveMarks(RecordFile &file, EntryRecord &kept, const UndoStep &step,
                         EntryRecord &newVersion)
{
    if (StepResult read =
            readStepRecord(file, kept, step.pointer, QStringLiteral("Can't Get Undo Save Record"));
        !read.done())
        return read;
    EntryRecord &buffer = file.buffer();
    newVersion = buffer;

    // Both marks flip in one transaction, or neither does.
    const auto fail = [&](const QString &caption) {
        const StoreError error = abandonTransaction(file);
        buffer = kept;
        return StepResult{error, caption};
    };
    if (file.beginTransaction(1) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Begin Undo"));
    buffer.setByte(Field::DELETED, 1);
    if (file.put() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Put Undo Save Record"));
    if (file.get(step.oldPointer) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Get Undo Old Record"));
    buffer.setByte(Field::DELETED, 0);
    if (file.put() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Put Undo Old Record"));
    if (file.commit() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Commit Undo"));
    return {};
}

StepResult reviveDeleted(RecordFile &file, EntryRecord &kept, const UndoStep &step)
{
    if (StepResult read = readStepRecord(file, kept, step.pointer,
                                         QStringLiteral("Can't Get Undo Delete Record"));
        !read.done())
        return read;
    EntryRecord &buffer = file.buffer();
    buffer.setByte(Field::DELETED, 0);
    if (file.put() != StoreCode::NoError) {
        const StoreError error = file.error();
        buffer = kept;
        return {error, QStringLiteral("Can't Put Undo Delete Record")};
    }
    return {};
}

} // namespace vantrel
