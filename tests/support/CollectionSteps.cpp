/*
 * Runs a test's steps through the collection's own operations and shows the outcome in the form.
 * Add and undo do their work first, then look up the list row at the resulting position and show
 * its entry. Save and delete pass the collection an empty ShownList and return its result as it
 * stands. openCollection comes first, since showing an entry needs the lists it loads.
 */
#include "support/CollectionSteps.h"

namespace vantrel::testing {

LoadResult openCollection(Collection &c, const QString &path, ListKey order)
{
    c.forget();
    c.KESTRUMFILE = path;
    c.file().setPath(path);
    if (c.file().open() != StoreCode::NoError) {
        LoadResult refused;
        refused.error = c.file().error();
        return refused;
    }
    return c.load(order);
}

namespace {

const EntryRow *rowOf(const Collection &c, RecordPosition position)
{
    for (const EntryRow &row : c.lists().allRows()) {
        if (row.pointer == position)
            return &row;
    }
    return nullptr;
}

// A command done, then its entry shown: a record the form cannot read is told as the
// window's list tells of it, the command's work staying done.
StepResult shownAfter(Collection &c, const EntryRow &row, StepResult done)
{
    const StoreError read = c.showEntry(row, ListKey::TitleKey);
    if (read.code != StoreCode::NoError)
        return {read, QStringLiteral("Can't Select Vantrel")};
    return done;
}

} // namespace

bool showEntry(Collection &c, RecordPosition position)
{
    const EntryRow *row = rowOf(c, position);
    return row && c.showEntry(*row, ListKey::TitleKey).code == StoreCode::NoError;
}

void showNothing(Collection &c)
{
    c.showNothing();
}

void typeText(Collection &c, Field field, std::string_view text)
{
    c.editField(field, text);
}

StepResult addEntry(Collection &c)
{
    // Position, sort key and form contents are all taken before the form is blanked: ADDRECORD
    // gets the first two as the place to return to, and a failed add puts the contents back.
    UndoStep returnTo;
    returnTo.sortKey = c.sortKey();
    returnTo.keyType = c.keyType();
    returnTo.oldPointer = c.currentPointer();
    const EntryRecord shown = c.shown();
    c.putInForm(EntryRecord{});
    const StepResult added = c.ADDRECORD(returnTo);
    if (!added.done()) {
        c.putInForm(shown); // the form as it was
        return added;
    }
    const EntryRow *row = rowOf(c, c.pendingAdd());
    // With no row for the new entry the form is left alone and the add still counts as done.
    return row ? shownAfter(c, *row, added) : added;
}

StepResult saveEntry(Collection &c)
{
    ListChanges changes;
    return c.SAVERECORD(ShownList{}, changes);
}

StepResult deleteEntry(Collection &c)
{
    return c.deleteShown(ShownList{});
}

StepResult undoLast(Collection &c)
{
    ListChanges changes;
    RecordPosition select = 0;
    const StepResult undone = c.undoLast(ShownList{}, changes, select);
    if (!undone.done())
        return undone;
    const EntryRow *row = rowOf(c, select);
    if (!row) {
        showNothing(c); // the entry it returns to is no longer listed
        return undone;
    }
    return shownAfter(c, *row, undone);
}

} // namespace vantrel::testing
