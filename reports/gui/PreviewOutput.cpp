/*
 * Supplies the report output as two callbacks over the kept pages, one running REPORTPREVIEW and
 * one printStoredPages, each passing its function's result back to the caller.
 */
#include "reports/gui/PrintStoredPages.h"
#include "reports/gui/ReportPreview.h"
#include "reports/gui/ReportProcedure.h"

namespace vantrel::reports::gui {

ReportOutput previewAndPrinter()
{
    ReportOutput output;
    output.preview = [](const StoredPages &pages, QWidget *parent) {
        return REPORTPREVIEW(pages, parent);
    };
    output.print = [](const StoredPages &pages, QWidget *parent) {
        return printStoredPages(pages, parent);
    };
    return output;
}

} // namespace vantrel::reports::gui
