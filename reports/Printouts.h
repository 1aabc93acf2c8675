#pragma once

#include "reports/ReportRun.h"

#include <QString>
#include <QStringList>

// Every printout a run can make, by the name of its procedure ("JUSTVALUEREPORT"): what the
// command line prints without windows.

namespace vantrel::reports {

const ReportMember *findPrintout(const QString &procedure);
QStringList printoutNames();

} // namespace vantrel::reports
