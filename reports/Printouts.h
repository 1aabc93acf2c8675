#pragma once

#include "reports/ReportRun.h"

#include <QString>
#include <QStringList>

// Every printout a run can make, by the name of its procedure ("JUSTVALUEREPORT"): what the
// command line prints without windows.

namespace vantrel::reports {

// The listings and the short reports; the custom report is made from its options
// (CustomReport.h).
const ReportMember *findPrintout(const QString &procedure);
// Every name, the custom report's (CUSTOMREPORT2) last.
QStringList printoutNames();
// The printout a Reports menu item starts ("?TITLEREPORT", "?JUSTLENTDATEREPORT"); nullptr for
// any other item.
const ReportMember *printoutOfMenuItem(const QString &useName);

} // namespace vantrel::reports
