#pragma once

#include "labels/LabelLayouts.h"
#include "reports/ReportRun.h"

#include <QPointF>

#include <functional>

class QWidget;

// The eight label procedures (AVERY5160 ... FILEFOLDER5066) as the user runs them: the report
// run's progress window, "Start at label:" once an entry passes, the page range, the preview,
// and the printer with the offset chosen for it.

namespace vantrel::labels::gui {

// Where the kept sheets go after a completed run.
struct LabelOutput {
    // True when the user chose Print.
    std::function<bool(const reports::StoredPages &, QWidget *)> preview;
    std::function<bool(const reports::StoredPages &, QWidget *, QPointF offsetThou)> print;
};

// The preview window, and the default printer moved by the offset.
LabelOutput previewAndOffsetPrinter();

// Runs the layout's procedure; its outcome is left in session.GLOBALRESPONSE.
void printLabels(reports::ReportSession &session, const LabelLayout &layout,
                 QWidget *parent = nullptr, const LabelOutput &output = previewAndOffsetPrinter());

} // namespace vantrel::labels::gui
