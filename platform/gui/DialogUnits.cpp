#include "platform/gui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace vantrel::gui {

namespace {

// Multiplies and divides with rounding to nearest, as dialog-unit mapping does.
int mulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

DialogUnits::DialogUnits() = default;

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded as the classic dialog managers do.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = qMax(1, (letters / 26 + 1) / 2);
    m_baseY = qMax(1, metrics.height());
}

int DialogUnits::toPixelsX(int units) const
{
    return mulDiv(units, m_baseX, 4);
}

int DialogUnits::toPixelsY(int units) const
{
    return mulDiv(units, m_baseY, 8);
}

QRect DialogUnits::toPixels(const QRect &units) const
{
    return {toPixelsX(units.x()), toPixelsY(units.y()), toPixelsX(units.width()),
            toPixelsY(units.height())};
}

int DialogUnits::toUnitsX(int pixels) const
{
    return static_cast<int>(static_cast<long long>(pixels) * 4 / m_baseX);
}

int DialogUnits::toUnitsY(int pixels) const
{
    return static_cast<int>(static_cast<long long>(pixels) * 8 / m_baseY);
}

QSize DialogUnits::toUnits(const QSize &pixels) const
{
    return {toUnitsX(pixels.width()), toUnitsY(pixels.height())};
}

QString faceFor(const QString &layoutFace)
{
    // The layouts were drawn for an Arial-metric sans face; use one where installed so
    // texts keep the widths the layouts leave them. Other names are the system's to match.
    static const QString metricFace = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString &candidate :
             {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")})
            if (families.contains(candidate))
                return candidate;
        return QString();
    }();
    const QString lower = layoutFace.toLower();
    if (!metricFace.isEmpty() &&
        (lower == QLatin1String("ms sans serif") || lower == QLatin1String("ariel") ||
         lower == QLatin1String("arial")))
        return metricFace;
    return layoutFace;
}

QFont makeFont(const FontSpec &fontWanted, const QFont &base)
{
    QFont font = base;
    if (!fontWanted.face.isEmpty())
        font.setFamily(faceFor(fontWanted.face));
    if (fontWanted.points > 0)
        font.setPointSize(fontWanted.points);
    // A font with a face or a size is given whole; one without only adds styles.
    const bool whole = !fontWanted.face.isEmpty() || fontWanted.points > 0;
    if (whole || fontWanted.bold)
        font.setBold(fontWanted.bold);
    if (whole || fontWanted.italic)
        font.setItalic(fontWanted.italic);
    return font;
}

} // namespace vantrel::gui
