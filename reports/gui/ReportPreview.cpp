#include "reports/gui/ReportPreview.h"

#include "reports/gui/PreviewWindow.h"

namespace vantrel::reports::gui {

bool REPORTPREVIEW(const StoredPages &pages, QWidget *parent)
{
    // Maximised and modal like every window the report run opens: the main window waits for
    // the choice.
    PreviewWindow window(pages, parent);
    window.run();
    return window.printChosen();
}

} // namespace vantrel::reports::gui
