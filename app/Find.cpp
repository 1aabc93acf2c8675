// Find: lists every entry containing a text on a results tab of its own, and marks
// the text in the form while that tab is shown. Filled in with the editing commands.

#include "app/MainWindow.h"

namespace vantrel {

void MainWindow::find() {}

void MainWindow::markFoundText() {}

} // namespace vantrel
