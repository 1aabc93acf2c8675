#include "reports/ReportFonts.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vantrel::reports {

namespace {

QFont makeFont(const ReportFont &font)
{
    QFont qfont(resolvedFace(font.face));
    qfont.setPixelSize(std::max(1, qRound(font.points * 1000.0 / 72.0)));
    // Windows weights run 100 to 1000 (some layouts ask for more); Qt's from 1 to 1000.
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    qfont.setItalic(font.italic);
    // Glyph positions in this unit are already exact; hinting for a device of 1000 dpi
    // would only move them.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::ForceOutline);
    return qfont;
}

bool sameFace(const ReportFont &a, const ReportFont &b)
{
    return a.points == b.points && a.weight == b.weight && a.italic == b.italic && a.face == b.face;
}

} // namespace

QString resolvedFace(const QString &face)
{
    const QString lower = face.trimmed().toLower();
    if (lower.isEmpty() || lower == QLatin1String("arial") || lower == QLatin1String("ariel") ||
        lower == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    return face;
}

ReportFontEngine::ReportFontEngine(const ReportFont &font)
    : m_font(makeFont(font)), m_metrics(m_font)
{
    for (int c = 0; c < 256; ++c)
        m_latin1[c] = m_metrics.horizontalAdvance(QChar(c));
    // Kerning pairs of these faces take off well under a tenth of the font's size.
    m_kerningSlack = m_metrics.height() * 0.1;
}

double ReportFontEngine::advance(const QString &text) const
{
    return m_metrics.horizontalAdvance(text);
}

bool ReportFontEngine::fits(const QString &text, double width) const
{
    double sum = 0;
    for (const QChar c : text) {
        if (c.unicode() > 255)
            return advance(text) <= width;
        sum += m_latin1[c.unicode()];
    }
    if (sum <= width)
        return true;
    if (sum - m_kerningSlack * text.size() > width)
        return false;
    return advance(text) <= width;
}

namespace {

// A handful of fonts per layout: a short list searched in order is quickest. One list per
// thread: the composer measures on one while a PDF is painted on another, and each thread's
// fonts then come from that thread's own font cache in Qt.
using MadeFonts = std::vector<std::pair<ReportFont, std::unique_ptr<ReportFontEngine>>>;
thread_local MadeFonts made;

} // namespace

const ReportFontEngine &reportFont(const ReportFont &font)
{
    for (const auto &[key, engine] : made)
        if (sameFace(key, font))
            return *engine;
    made.emplace_back(font, std::make_unique<ReportFontEngine>(font));
    return *made.back().second;
}

void releaseReportFonts()
{
    made.clear();
}

} // namespace vantrel::reports
