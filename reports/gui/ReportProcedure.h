#pragma once

#include "reports/ReportRun.h"

#include <functional>

class QWidget;

// A printout as the user runs it: the progress window with its bar, percent text and Cancel,
// the page range asked once an entry passes the filter, the kept pages previewed and printed
// when the user says so.

namespace vantrel::reports::gui {

// Where the kept pages go after a completed run.
struct ReportOutput {
    // True when the user chose Print.
    std::function<bool(const StoredPages &, QWidget *)> preview;
    std::function<bool(const StoredPages &, QWidget *)> print;
    // Asked once an entry passes, before the page range (labels: the first cell); false
    // cancels the run.
    std::function<bool(ReportRun &, QWidget *)> beforePageRange;
};

// The preview window and the default printer.
ReportOutput previewAndPrinter();

// Runs the member; its outcome is left in session.GLOBALRESPONSE (1 completed, 2 cancelled or
// nothing to print).
void runReport(ReportSession &session, const ReportMember &member, QWidget *parent = nullptr,
               const ReportOutput &output = previewAndPrinter());

} // namespace vantrel::reports::gui
