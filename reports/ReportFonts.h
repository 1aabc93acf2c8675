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

// A report font made once and kept: the composer measures every text it places and the
// renderer draws every one, in a handful of fonts.
class ReportFontEngine {
public:
    explicit ReportFontEngine(const ReportFont &font);

    const QFont &font() const { return m_font; }
    const QFontMetricsF &metrics() const { return m_metrics; }
    // The text's width. Short texts of Latin-1 letters are summed from each letter's width,
    // which is never less than the shaped width less kerning: only texts near a box's width
    // are shaped to be sure.
    double advance(const QString &text) const;
    // Whether the text fits `width`, shaping it only when the quick sum says it might not.
    bool fits(const QString &text, double width) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_latin1[256];
    double m_kerningSlack; // the most kerning can take off a letter
};

// Made once per thread and kept until the thread ends or releaseReportFonts().
const ReportFontEngine &reportFont(const ReportFont &font);
// Lets go of the fonts this thread made: a worker that paints calls it before it ends, while
// Qt's font cache of the thread still stands.
void releaseReportFonts();
inline QFont reportQFont(const ReportFont &font)
{
    return reportFont(font).font();
}
inline const QFontMetricsF &reportMetrics(const ReportFont &font)
{
    return reportFont(font).metrics();
}

} // namespace vantrel::reports
