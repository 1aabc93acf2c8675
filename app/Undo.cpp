// Undo: takes back the last add, save or delete from UNDOQUEUE, newest first.
//
// Undo needs no copies of its own: a save keeps the previous version in the file
// marked deleted and a delete only marks the record, so a step holds record
// positions and undoing flips the marks back. A step whose record cannot be read,
// or whose marks cannot both be flipped, stays where it is and nothing changes.

#include "app/MainWindow.h"

namespace vantrel {

namespace {

const QString kList = QStringLiteral("?KESTRUMLIST");

} // namespace

void MainWindow::discardUndo()
{
    UNDOQUEUE.clear();
    setUndoEnabled(false);
}

void MainWindow::undo()
{
    // 1.
    if (UNDOQUEUE.empty() || PENDINGFIND != 0 || !KESTRUM.isOpen())
        return;
    const UndoStep step = UNDOQUEUE.back();

    // 2, 3.
    bool known = true;
    switch (step.action) {
    case UndoAction::Add:
        if (!undoAdd(step))
            return;
        break;
    case UndoAction::Save:
        if (!undoSave(step))
            return;
        break;
    case UndoAction::Delete:
        if (!undoDelete(step))
            return;
        break;
    default:
        known = false;
        break;
    }
    if (known)
        DISPLAYSELECTION();

    // 4.
    UNDOQUEUE.pop_back();
    if (UNDOQUEUE.empty())
        setUndoEnabled(false);
    m_window->focus(kList);
}

// The record a step names into MOV, the buffer as it was kept in CHG; a record that cannot
// be read leaves the buffer as it was and the step where it is.
bool MainWindow::readStepRecord(RecordPosition position)
{
    CHG = MOV;
    if (KESTRUM.get(position) == StoreCode::NoError)
        return true;
    MOV = CHG;
    return false;
}

bool MainWindow::discardAddedRecord(RecordPosition pointer)
{
    CHG = MOV;
    const int found = KESTRUM.get(pointer);
    if (found == StoreCode::RecordNotAvailable) {
        MOV = CHG;
        return true; // discarded already, as a pending add without a title is
    }
    if (found != StoreCode::NoError) {
        MOV = CHG;
        return false;
    }
    const EntryRecord added = MOV;
    if (KESTRUM.beginTransaction(1) != StoreCode::NoError ||
        KESTRUM.deleteCurrent() != StoreCode::NoError || KESTRUM.commit() != StoreCode::NoError) {
        abandonTransaction(QStringLiteral("Can't Delete Added Record"));
        MOV = CHG;
        return false;
    }
    MOV = CHG;
    removeEntryRows(pointer, added);
    return true;
}

bool MainWindow::undoAdd(const UndoStep &step)
{
    // The added entry goes if it is still pending; once saved, its save step came first,
    // and taking that back made the added record live again (with the title of the
    // entry it copied, for a duplicate): it goes as well.
    DELETEPENDINGADD();
    if (!discardAddedRecord(step.pointer))
        return false;
    // An add on an empty collection had no entry shown before it: nothing to read back.
    if (step.oldPointer != 0 && !readStepRecord(step.oldPointer))
        return false;
    CURRENTSORTKEY = step.sortKey;
    CURRENTKEYTYPE = step.keyType;
    selectEntry(step.oldPointer);
    return true;
}

bool MainWindow::undoSave(const UndoStep &step)
{
    if (!readStepRecord(step.pointer))
        return false;
    const EntryRecord newVersion = MOV;

    // Both marks flip in one transaction, or neither does.
    const auto fail = [&](const QString &caption) {
        abandonTransaction(caption);
        MOV = CHG;
        return false;
    };
    if (KESTRUM.beginTransaction(1) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Begin Undo"));
    MOV.setByte(Field::DELETED, 1);
    if (KESTRUM.put() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Put Undo Save Record"));
    if (KESTRUM.get(step.oldPointer) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Get Undo Old Record"));
    MOV.setByte(Field::DELETED, 0);
    if (KESTRUM.put() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Put Undo Old Record"));
    if (KESTRUM.commit() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Commit Undo"));

    // The new version's rows leave; the previous version's come back, with its
    // category and supplier.
    removeEntryRows(step.pointer, newVersion, false);
    CURRENTPOINTER = step.oldPointer;
    listCurrentRecord();

    // The entry restored is the one to show: its own text in the list's order.
    CURRENTSORTKEY = std::string(MOV.text(LISTBYSTARS ? Field::ARTISTKEY : Field::TITLEKEY));
    CURRENTKEYTYPE = 0;
    selectEntry(step.oldPointer);
    return true;
}

bool MainWindow::undoDelete(const UndoStep &step)
{
    if (!readStepRecord(step.pointer))
        return false;
    MOV.setByte(Field::DELETED, 0);
    if (KESTRUM.put() != StoreCode::NoError) {
        MOV = CHG;
        CHECKERROR(QStringLiteral("Can't Put Undo Delete Record"));
        return false;
    }
    listCurrentRecord();
    CURRENTSORTKEY = step.sortKey;
    CURRENTKEYTYPE = step.keyType;
    selectEntry(step.pointer);
    return true;
}

} // namespace vantrel
