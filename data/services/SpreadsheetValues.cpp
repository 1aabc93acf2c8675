/*
 * Reads single spreadsheet cells into the record's own numbers and turns a stored date field back
 * into text. parseAmount peels a cell from the outside in: blanks, parentheses, sign, currency,
 * then the bare number, whose marks are sorted into decimals and thousands. parseDate picks one of
 * three patterns, while slashDateHint only reports what a cell reveals about the order of day and
 * month. An empty optional means the text was refused, whereas blank text is a valid 0.
 */
#include "data/services/SpreadsheetValues.h"

#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"
#include "data/record/StandardDate.h"

#include <QRegularExpression>

namespace vantrel::sheet {

namespace {

bool isBlankChar(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// A currency written beside the number: its symbols (perhaps after a country's letters, as
// in "US$"), a three-letter code, or one of the short words some countries write.
bool isCurrency(const QString &word)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Z]{0,2}\\p{Sc}+|[A-Z]{3}|kr\\.?|Fr\\.|zł|Kč|Ft|lei)$"));
    return pattern.match(word).hasMatch();
}

// Takes a currency off the front or the back of `text`, with the blanks beside it.
QString withoutCurrency(QString text)
{
    static const QRegularExpression front(QStringLiteral("^([^\\d\\s.,'()\\-\\x{2212}]+)\\s*"));
    static const QRegularExpression back(QStringLiteral("\\s*([^\\d\\s.,'()\\-\\x{2212}]+\\.?)$"));
    if (const QRegularExpressionMatch m = front.match(text); m.hasMatch()) {
        // An unknown word empties the text. parseAmount has dealt with blank cells by then, so the
        // empty text fails its shape test and "12 apples" is refused, not read as 12.
        if (!isCurrency(m.captured(1)))
            return {};
        text = text.mid(m.capturedLength(0));
    }
    if (const QRegularExpressionMatch m = back.match(text); m.hasMatch()) {
        if (!isCurrency(m.captured(1)))
            return {};
        text.chop(m.capturedLength(0));
    }
    return text;
}

// Digits grouped by `separator` in threes, the first group of one to three digits.
bool wellGrouped(const QString &digits, QChar separator)
{
    // "1,234,567" splits into 1, 234 and 567 and passes; "12,34,567" fails on the group of two.
    const QStringList groups = digits.split(separator);
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return false;
    return true;
}

} // namespace

std::optional<Hundredths> parseAmount(const QString &input)
{
    QString text = input.trimmed();
    while (!text.isEmpty() && isBlankChar(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlankChar(text.back()))
        text.chop(1);
    if (text.isEmpty())
        return Hundredths{0};

    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    auto takeSign = [&]() {
        if (!text.isEmpty() && isMinus(text.front())) {
            text.remove(0, 1);
            negative = !negative;
            return true;
        }
        if (!text.isEmpty() && isMinus(text.back())) {
            text.chop(1);
            negative = !negative;
            return true;
        }
        return false;
    };
    // At most one sign is taken: a second look follows the currency only when the first found
    // none. "$-12.50" needs that second look; "--5" keeps a minus and fails the shape test.
    const bool signBefore = takeSign(); // "-$12.50"
    text = withoutCurrency(text.trimmed());
    if (!signBefore)
        takeSign(); // "$-12.50", "12.50-"
    QString number;
    // Blanks inside the number become apostrophes, so both ways of grouping are handled as one: "1
    // 234,50" goes on as "1'234,50".
    for (QChar c : text) {
        if (isBlankChar(c))
            number += QLatin1Char('\'');
        else
            number += c;
    }
    // Only the digits 0 to 9 are let through, which the arithmetic below relies on. ".50" passes,
    // and so does "12.", whose decimals are then empty.
    static const QRegularExpression shape(QStringLiteral("^[0-9][0-9.,']*$|^[.,][0-9]+$"));
    if (!shape.match(number).hasMatch() || number.endsWith(QLatin1Char('\'')))
        return std::nullopt;

    // Which of point and comma stands before the decimals.
    const qsizetype lastPoint = number.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = number.lastIndexOf(QLatin1Char(','));
    // Stays null when the marks found only separate thousands, or there are none; the number then
    // has no decimals. With both marks present the later one wins: "1.234,50" takes the comma.
    QChar decimal;
    if (lastPoint >= 0 && lastComma >= 0) {
        decimal = lastPoint > lastComma ? QLatin1Char('.') : QLatin1Char(',');
    } else if (lastPoint >= 0 || lastComma >= 0) {
        const QChar mark = lastPoint >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype at = std::max(lastPoint, lastComma);
        const qsizetype after = number.size() - at - 1;
        const QString before = number.left(at);
        // "1,234" and "1.234" are thousands; "0,125", "12,50" and "1,2345" are decimals.
        const bool thousands = number.count(mark) > 1 ||
                               (after == 3 && !before.isEmpty() && before != QLatin1String("0"));
        if (!thousands)
            decimal = mark;
    }
    QString whole = number;
    QString fraction;
    if (!decimal.isNull()) {
        const qsizetype at = number.lastIndexOf(decimal);
        whole = number.left(at);
        fraction = number.mid(at + 1);
        if (fraction.contains(QLatin1Char('\'')) || fraction.contains(QLatin1Char('.')) ||
            fraction.contains(QLatin1Char(',')))
            return std::nullopt;
    }
    if (whole.isEmpty()) {
        whole = QStringLiteral("0");
    } else {
        QChar separator;
        for (QChar c : whole) {
            if (c.isDigit())
                continue;
            if (!separator.isNull() && c != separator)
                return std::nullopt; // "1.234'567"
            separator = c;
        }
        if (!separator.isNull()) {
            if (!wellGrouped(whole, separator))
                return std::nullopt;
            whole.remove(separator);
        }
    }
    // Thirteen digits times 100 stay below 10^15, well inside 64 bits, so this limit has to come
    // before the multiplication. Leading zeros count as digits here.
    if (whole.size() > 13)
        return std::nullopt;
    Hundredths value = whole.toLongLong() * 100;
    // Works on the amount without its sign, so halves go away from zero. "0.125" gives 10 + 2 + 1
    // = 13 hundredths, and "-0.125" gives -13. Digits after the third are not looked at.
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const int digit = fraction[i].digitValue();
        if (i == 0)
            value += digit * 10;
        else if (i == 1)
            value += digit;
        else if (i == 2 && digit >= 5)
            value += 1;
    }
    if (value > kDecimalMax)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int32_t> parseDate(const QString &input, DateOrder order)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return 0;
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::[\\d.]+)?)?$"));
    static const QRegularExpression slashed(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})(?: \\d{1,2}:\\d{2}(?::[\\d.]+)?)?$"));
    static const QRegularExpression dotted(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})\\.?$"));
    int year = 0;
    int month = 0;
    int day = 0;
    QString yearText;
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        yearText = m.captured(1);
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch m = slashed.match(text); m.hasMatch()) {
        const int first = m.captured(1).toInt();
        const int second = m.captured(2).toInt();
        // "3/5/2024" is 5 March with MonthFirst and 3 May with DayFirst. The numbers are not
        // swapped to rescue a date: "13/4/2024" read month first has month 13.
        month = order == DateOrder::MonthFirst ? first : second;
        day = order == DateOrder::MonthFirst ? second : first;
        yearText = m.captured(3);
    } else if (const QRegularExpressionMatch m = dotted.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        yearText = m.captured(3);
    } else {
        return std::nullopt;
    }
    year = yearText.toInt();
    // The length of the text decides, not the value: "69" becomes 2069 and "70" becomes 1970, but
    // "0024" remains the year 24 and falls to the limit below.
    if (yearText.size() == 2)
        year += year >= 70 ? 1900 : 2000;
    const QDate date(year, month, day);
    const std::int32_t standard = standardDate(date);
    if (standard < standardDate(QDate(1801, 1, 1)))
        return std::nullopt;
    return standard;
}

DateHint slashDateHint(const QString &text)
{
    // Only the start of the text is matched, so this is no check that the date exists. "13/4/2024"
    // says day first and "4/13/2024" month first; "3/4/2024" fits both orders and "13/14/2024"
    // neither, and both give None.
    static const QRegularExpression slashed(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/\\d"));
    const QRegularExpressionMatch m = slashed.match(text);
    if (!m.hasMatch())
        return DateHint::None;
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    if (first > 12 && second <= 12)
        return DateHint::DayFirst;
    if (second > 12 && first <= 12)
        return DateHint::MonthFirst;
    return DateHint::None;
}

QString isoDateOfField(std::string_view fieldText)
{
    const std::string_view trimmed = trimBlanks(fieldText);
    if (trimmed.empty())
        return {};
    const std::int32_t day = picture::dayFromField(trimmed);
    const QDate date = dateFromStandard(day);
    // Day 0 gives a blank only when the field is zeros throughout. Other text that makes no date
    // comes back as it was, so an odd value stays visible.
    if (!date.isValid())
        return day == 0 && trimmed.find_first_not_of('0') == std::string_view::npos
                   ? QString()
                   : cp1252::toQString(trimmed);
    return date.toString(Qt::ISODate);
}

} // namespace vantrel::sheet
