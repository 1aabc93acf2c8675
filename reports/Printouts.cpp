#include "reports/Printouts.h"

#include "reports/ShortReports.h"

namespace vantrel::reports {

const ReportMember *findPrintout(const QString &procedure)
{
    return findShortReport(procedure);
}

QStringList printoutNames()
{
    QStringList names;
    for (const ReportMember &member : shortReports())
        names.push_back(member.procedure);
    return names;
}

} // namespace vantrel::reports
