// Undo: takes back the last add, save or delete of the undo list, newest first; values typed
// into the shown entry and not saved come before them. The store work is the collection's
// (data/session/UndoList.h); the window shows the entry it restores.

#include "app/MainWindow.h"

namespace vantrel {

namespace {

const QString kList = QStringLiteral("?KESTRUMLIST");

} // namespace

void MainWindow::discardUndo()
{
    m_collection.clearUndo();
    setUndoEnabled(false);
}

void MainWindow::undo()
{
    // 1.
    const UndoList &steps = m_collection.undoList();
    if (steps.empty() || PENDINGFIND != 0 || !m_collection.isOpen())
        return;
    // Values typed into the shown entry are the newest change: they are taken back first.
    if (!leaveShownEntry(LeaveFor::Undo))
        return;
    const std::uint8_t action = steps.last().action;
    const bool hadPendingAdd = m_collection.pendingAdd() != 0;

    // 2, 3.
    ListChanges changes;
    RecordPosition select = 0;
    const StepResult undone = m_collection.undoLast(shownList(), changes, select);
    if (action == UndoAction::Add && hadPendingAdd) {
        // Undoing an add discards a pending one first, whatever comes of the rest.
        refreshList();
        setAddEnabled(true);
    }
    if (!undone.done()) {
        if (!undone.failedStep.isEmpty())
            CHECKERROR(undone.failedStep, undone.error);
        refreshList(); // an added record may have gone before the step stopped
        return;
    }
    if (action == UndoAction::Save || action == UndoAction::Delete)
        showListChanges(changes); // the entry's category and supplier may have come back
    else
        refreshList();
    if (action == UndoAction::Add || action == UndoAction::Save || action == UndoAction::Delete) {
        selectEntry(select);
        DISPLAYSELECTION();
    }

    // 4.
    if (m_collection.undoList().empty())
        setUndoEnabled(false);
    m_window->focus(kList);
}

} // namespace vantrel
