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

bool showEntry(Collection &c, RecordPosition position)
{
    for (const EntryRow &row : c.lists().allRows()) {
        if (row.pointer == position)
            return c.showEntry(row, ListKey::TitleKey).code == StoreCode::NoError;
    }
    return false;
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
    UndoStep returnTo;
    returnTo.sortKey = c.sortKey();
    returnTo.keyType = c.keyType();
    returnTo.oldPointer = c.currentPointer();
    const EntryRecord shown = c.shown();
    c.putInForm(EntryRecord{});
    StepResult added = c.ADDRECORD(returnTo);
    if (!added.done()) {
        c.putInForm(shown); // the form as it was
        return added;
    }
    if (!showEntry(c, c.pendingAdd()))
        added.error = c.file().error();
    return added;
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
    if (undone.done() && !showEntry(c, select))
        showNothing(c); // the entry it returns to is no longer listed
    return undone;
}

} // namespace vantrel::testing
