#pragma once

#include "reports/ReportRun.h"

#include <QString>

#include <vector>

// The thirteen short reports: the live entries that have a value in one field, in that field's
// key order, one or two lines each, headed by the captions of the fields they print.

namespace vantrel::reports {

// In the order of the Reports menu.
const std::vector<ReportMember> &shortReports();
// By procedure name ("JUSTVALUEREPORT"); nullptr when there is none of that name.
const ReportMember *findShortReport(const QString &procedure);
// By the use name of its menu item ("?JUSTLENTDATEREPORT" starts JUSTLENDDATEREPORT).
const ReportMember *shortReportOfMenuItem(const QString &useName);

} // namespace vantrel::reports
