#pragma once

#include "reports/ReportRun.h"

#include <QString>

#include <vector>

// The three full listings of every live entry in title order: the titles alone
// (PRINTTITLELIST), almost every field with the notes and system requirements (TITLEREPORT),
// and title, supplier and notes (TITLEREVIEWREPORT).

namespace vantrel::reports {

// In the order of the Reports menu.
const std::vector<ReportMember> &listings();
// By procedure name ("TITLEREPORT"); nullptr when there is none of that name.
const ReportMember *findListing(const QString &procedure);
// By the use name of its menu item ("?TITLEREPORT").
const ReportMember *listingOfMenuItem(const QString &useName);

} // namespace vantrel::reports
