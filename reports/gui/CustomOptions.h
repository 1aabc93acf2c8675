#pragma once

#include "reports/CustomReport.h"
#include "reports/gui/ReportProcedure.h"

#include <QString>

#include <vector>

class QWidget;

// CUSTOMOPTIONS, "Set Custom Report Options": the fields to print, the field to sort by and the
// range of its values, then Print (the custom report runs) or Cancel. The options stay in
// `options` for the next time; the range starts blank each time. Leaves options.CANCELPRINT
// at 1 when the window was left without printing.

namespace vantrel::reports::gui {

// `sortFields`: the captions offered in the sort box (TEMPFIELDQUEUE).
void CUSTOMOPTIONS(ReportSession &session, CustomReportOptions &options,
                   const std::vector<QString> &sortFields, QWidget *parent = nullptr,
                   const ReportOutput &output = previewAndPrinter());

} // namespace vantrel::reports::gui
