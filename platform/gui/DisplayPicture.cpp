/*
 * Turns a variable's stored text into display text, and typed text back into a value, by the rules
 * of the picture's kind. formatPicture and parsePicture are the two directions and leave the
 * longer rules to a helper for the kind. A parse has three outcomes to keep apart: a value, an
 * empty string for a blank entry, and nullopt for typing that is refused.
 */
#include "platform/gui/DisplayPicture.h"

#include "data/Cp1252.h"

#include <QDate>
#include <QRegularExpression>

namespace vantrel::gui {

namespace {

// QDate's Julian day of standard day 0 (28 December 1800).
constexpr qint64 kJulianOfDayZero = 2378858;
// Thirteen digits of dollars and two of cents: 9,999,999,999,999.99.
constexpr qint64 kMaxHundredths = 999'999'999'999'999;

std::optional<QString> parseCurrency(QString typed)
{
    typed.remove(QLatin1Char(' '));
    if (typed.isEmpty())
        return QString();
    bool negative = false;
    if (typed.startsWith(QLatin1Char('-'))) {
        negative = true;
        typed.remove(0, 1);
    }
    if (typed.startsWith(QLatin1Char('$')))
        typed.remove(0, 1);
    // The minus may stand on either side of the dollar sign, but only once: "-$5" and "$-5" both
    // give -500, while "-$-5" keeps its second minus and fails the shape below.
    if (!negative && typed.startsWith(QLatin1Char('-'))) {
        negative = true;
        typed.remove(0, 1);
    }
    typed.remove(QLatin1Char(','));
    static const QRegularExpression shape(QStringLiteral("^([0-9]*)(?:\\.([0-9]{0,2}))?$"));
    const QRegularExpressionMatch match = shape.match(typed);
    if (!match.hasMatch() || typed.isEmpty() || typed == QLatin1String("."))
        return std::nullopt;
    const QString whole = match.captured(1);
    // Cents are filled on the right, so "1.5" is 1 * 100 + 50 = 150 hundredths, not 105.
    const QString cents = match.captured(2).leftJustified(2, QLatin1Char('0'));
    // Limiting the digits first keeps the multiplication by 100 within 64 bits; leading zeros
    // count.
    if (whole.size() > 13)
        return std::nullopt;
    const qint64 value = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + cents.toLongLong();
    if (value > kMaxHundredths)
        return std::nullopt;
    if (value == 0)
        return QString();
    return QString::number(negative ? -value : value);
}

std::optional<QString> parseDate(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return QString();
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch match = shape.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    // Two-digit years 00 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999.
    if (match.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, match.captured(1).toInt(), match.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    const qint64 day = date.toJulianDay() - kJulianOfDayZero;
    // Day 1, 29 December 1800, is the earliest date taken.
    if (day < 1)
        return std::nullopt;
    return QString::number(day);
}

std::optional<QString> parseNumber(const Picture &picture, const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return QString();
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]+$"));
    // The length counts the minus sign and leading zeros: at length 3, "-12" passes and "-123" is
    // refused.
    if (!shape.match(trimmed).hasMatch() || (picture.length > 0 && trimmed.size() > picture.length))
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Printing the number again drops leading zeros, so "007" comes back as "7".
    return QString::number(value);
}

} // namespace

QString formatCurrency(qint64 hundredths)
{
    if (hundredths == 0)
        return {};
    const bool negative = hundredths < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(hundredths)
                                       : static_cast<quint64>(hundredths);
    QString whole = QString::number(magnitude / 100);
    // Works from the right and stops before the front: "1234567" gets commas at 4, then at 1,
    // giving "1,234,567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    const QString cents = QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + QLatin1Char('.') + cents;
}

QString formatStandardDate(qint64 day)
{
    if (day <= 0)
        return {};
    const QDate date = QDate::fromJulianDay(day + kJulianOfDayZero);
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString formatPicture(const Picture &picture, const QString &value)
{
    switch (picture.kind) {
    case Picture::Kind::Text:
        return picture.length > 0 ? value.left(picture.length) : value;
    case Picture::Kind::Currency:
        return formatCurrency(value.trimmed().toLongLong());
    case Picture::Kind::Date: {
        bool ok = false;
        const qint64 day = value.trimmed().toLongLong(&ok);
        return ok ? formatStandardDate(day) : QString();
    }
    case Picture::Kind::Number:
        // A blank number shows as 0, where currency and dates show zero as nothing.
        return value.trimmed().isEmpty() ? QStringLiteral("0") : value.trimmed();
    }
    return value;
}

std::optional<QString> parsePicture(const Picture &picture, const QString &typed)
{
    switch (picture.kind) {
    case Picture::Kind::Text:
        // Text that is too long is refused here, not cut as formatPicture cuts it.
        if ((picture.length > 0 && typed.size() > picture.length) || !cp1252::canEncode(typed))
            return std::nullopt;
        return typed;
    case Picture::Kind::Currency:
        return parseCurrency(typed);
    case Picture::Kind::Date:
        return parseDate(typed);
    case Picture::Kind::Number:
        return parseNumber(picture, typed);
    }
    return std::nullopt;
}

} // namespace vantrel::gui
