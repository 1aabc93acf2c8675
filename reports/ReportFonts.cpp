#include "reports/ReportFonts.h"

#include <QHash>

#include <memory>

namespace vantrel::reports {

QString resolvedFace(const QString &face)
{
    const QString lower = face.trimmed().toLower();
    if (lower.isEmpty() || lower == QLatin1String("arial") || lower == QLatin1String("ariel") ||
        lower == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    return face;
}

QFont reportQFont(const ReportFont &font)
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

const QFontMetricsF &reportMetrics(const ReportFont &font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.face + QLatin1Char('|') + QString::number(font.points) +
                        QLatin1Char('|') + QString::number(font.weight) +
                        (font.italic ? QLatin1String("|i") : QLatin1String("|r"));
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, std::make_shared<QFontMetricsF>(reportQFont(font)));
    return **found;
}

} // namespace vantrel::reports
