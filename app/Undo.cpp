// Undo: takes back the last add, save or delete from UNDOQUEUE, newest first.
// Filled in with the editing commands.

#include "app/MainWindow.h"

namespace vantrel {

void MainWindow::undo() {}

} // namespace vantrel
