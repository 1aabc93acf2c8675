#pragma once

#include "reports/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>

// Fonts of the printouts on a painter that draws in thousandths of an inch: the size is set in
// pixels of that unit (points x 1000 / 72), since a point size would be scaled a second time.
// The faces the layouts name resolve to a face of the same metrics that Debian ships:
// "Arial", "Ariel" and "MS Sans Serif" to Liberation Sans.

namespace vantrel::reports {

QString resolvedFace(const QString &face);
QFont reportQFont(const ReportFont &font);
// Metrics of the font in thousandths of an inch; kept per font, since the composer measures
// every text it places.
const QFontMetricsF &reportMetrics(const ReportFont &font);

} // namespace vantrel::reports
