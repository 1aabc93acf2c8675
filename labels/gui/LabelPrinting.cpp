/*
 * Connects the label layouts to the general report run by supplying its hooks. The start question
 * sets the run's cell options before the page range is asked for. The printer offset it yields
 * waits in a local of printLabels until the print hook passes it on.
 */
#include "labels/gui/LabelPrinting.h"

#include "labels/gui/StartLabel.h"
#include "reports/gui/PrintStoredPages.h"
#include "reports/gui/ReportPreview.h"
#include "reports/gui/ReportProcedure.h"

namespace vantrel::labels::gui {

LabelOutput previewAndOffsetPrinter()
{
    LabelOutput output;
    output.preview = [](const reports::StoredPages &pages, QWidget *parent) {
        return reports::gui::REPORTPREVIEW(pages, parent);
    };
    output.print = [](const reports::StoredPages &pages, QWidget *parent, QPointF offsetThou) {
        return reports::gui::printStoredPages(pages, QStringLiteral("Vantrel labels"), parent,
                                              offsetThou);
    };
    return output;
}

void printLabels(reports::ReportSession &session, const LabelLayout &layout, QWidget *parent,
                 const LabelOutput &output)
{
    const reports::ReportMember *member = findLabelMember(layout.procedure);
    if (!member)
        return;
    QPointF offset;
    reports::gui::ReportOutput run;
    run.preview = output.preview;
    // The hooks hold references to locals and parameters of printLabels, so they are valid only
    // until it returns. With no print function set, this one reports false.
    run.print = [&output, &offset](const reports::StoredPages &pages, QWidget *window) {
        return output.print && output.print(pages, window, offset);
    };
    run.beforePageRange = [&layout, &offset](reports::ReportRun &report, QWidget *window) {
        const std::optional<StartChoice> choice = askStartLabel(layout, window);
        if (!choice)
            return false;
        report.setCellOptions({choice->start, choice->outlines});
        offset = choice->offsetThou;
        return true;
    };
    reports::gui::runReport(session, *member, parent, run);
}

} // namespace vantrel::labels::gui
