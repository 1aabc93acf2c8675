/*
 * Joins the separate tables of listings, short reports and labels into one lookup, asking each in
 * turn and stopping at the first match.
 */
#include "reports/Printouts.h"

#include "labels/LabelLayouts.h"
#include "reports/Listings.h"
#include "reports/ShortReports.h"

namespace vantrel::reports {

const ReportMember *findPrintout(const QString &procedure)
{
    // A procedure named in two tables resolves to the listing, since later tables are asked only
    // after a null.
    if (const ReportMember *listing = findListing(procedure))
        return listing;
    if (const ReportMember *report = findShortReport(procedure))
        return report;
    return labels::findLabelMember(procedure);
}

QStringList printoutNames()
{
    // Names keep table order, neither sorted nor checked for duplicates.
    QStringList names;
    for (const ReportMember &member : listings())
        names.push_back(member.procedure);
    for (const ReportMember &member : shortReports())
        names.push_back(member.procedure);
    names.push_back(QStringLiteral("CUSTOMREPORT2")); // made from its options
    for (const ReportMember &member : labels::labelMembers())
        names.push_back(member.procedure);
    return names;
}

const ReportMember *printoutOfMenuItem(const QString &useName)
{
    if (const ReportMember *listing = listingOfMenuItem(useName))
        return listing;
    // Labels are not consulted for menu items.
    return shortReportOfMenuItem(useName);
}

} // namespace vantrel::reports
