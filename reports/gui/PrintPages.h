#pragma once

#include "reports/ReportRun.h"

class QWidget;

// PRINTPAGES, "Choose Pages to Print": all pages or a range, asked before a report makes its
// first page. Answers in the session's PRINTOK, PRINTPROPFROM and PRINTPROPTO (-1 for both:
// all pages). The numbers are taken as typed.

namespace vantrel::reports::gui {

void PRINTPAGES(ReportSession &session, QWidget *parent = nullptr);

} // namespace vantrel::reports::gui
