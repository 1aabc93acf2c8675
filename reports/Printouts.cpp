#include "reports/Printouts.h"

#include "labels/LabelLayouts.h"
#include "reports/ShortReports.h"

namespace vantrel::reports {

const ReportMember *findPrintout(const QString &procedure)
{
    if (const ReportMember *report = findShortReport(procedure))
        return report;
    return labels::findLabelMember(procedure);
}

QStringList printoutNames()
{
    QStringList names;
    for (const ReportMember &member : shortReports())
        names.push_back(member.procedure);
    for (const ReportMember &member : labels::labelMembers())
        names.push_back(member.procedure);
    return names;
}

} // namespace vantrel::reports
