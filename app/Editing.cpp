// Entry editing: add, duplicate, save as a new version, delete, and the start of
// editing when a form control gets the focus. The window dispatches to these; they
// are filled in with the editing commands.

#include "app/MainWindow.h"

namespace vantrel {

void MainWindow::addEntry() {}

void MainWindow::duplicateEntry() {}

void MainWindow::saveEntry() {}

void MainWindow::deleteEntry() {}

void MainWindow::startEditing() {}

void MainWindow::ADDRECORD() {}

void MainWindow::SAVERECORD() {}

void MainWindow::DELETEPENDINGADD() {}

} // namespace vantrel
