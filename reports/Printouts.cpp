#include "reports/Printouts.h"

#include "reports/Listings.h"
#include "reports/ShortReports.h"

namespace vantrel::reports {

const ReportMember *findPrintout(const QString &procedure)
{
    if (const ReportMember *listing = findListing(procedure))
        return listing;
    return findShortReport(procedure);
}

QStringList printoutNames()
{
    QStringList names;
    for (const ReportMember &member : listings())
        names.push_back(member.procedure);
    for (const ReportMember &member : shortReports())
        names.push_back(member.procedure);
    names.push_back(QStringLiteral("CUSTOMREPORT2")); // made from its options
    return names;
}

const ReportMember *printoutOfMenuItem(const QString &useName)
{
    if (const ReportMember *listing = listingOfMenuItem(useName))
        return listing;
    return shortReportOfMenuItem(useName);
}

} // namespace vantrel::reports
