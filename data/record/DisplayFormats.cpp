/*
 * Turns stored day numbers and hundredths into display text, and typed text back into them.
 * parsePicture reads a layout's picture string, and format picks the record accessor by field type
 * before handing the value to the matching formatter. In the parsers an empty optional means
 * refused and 0 means blank, so a caller can tell an empty entry from a bad one. Date fields go
 * through dayFromField and fieldFromDay, with the calendar work left to standardDate and
 * dateFromStandard.
 */
#include "data/record/DisplayFormats.h"

#include "data/record/Cp1252.h"
#include "data/record/StandardDate.h"

#include <QStringList>

#include <cstdint>
#include <limits>

namespace vantrel::picture {

using vantrel::trimBlanks; // the record text's, beside the QString one here

namespace {

// ASCII digits only: QChar::isDigit would also accept the digits of other scripts, and
// parseCurrency subtracts '0' from what passes here.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// Splits "a/b/c" at any of `separators` (one kind per text) into exactly three digit runs.
std::optional<QStringList> threeParts(const QString &text, const QString &separators)
{
    // The first separator found in the text decides the split, so mixed ones fail: "2024/03-15"
    // splits at "/" into two parts and is refused.
    for (QChar sep : separators) {
        if (!text.contains(sep))
            continue;
        const QStringList parts = text.split(sep);
        if (parts.size() != 3)
            return std::nullopt;
        for (const QString &p : parts) {
            if (!allDigits(p))
                return std::nullopt;
        }
        return parts;
    }
    return std::nullopt;
}

// QDate does the calendar check: February 30 makes an invalid date, standardDate gives 0 for it,
// and that 0 becomes nothing here so that it cannot pass for blank text.
std::optional<std::int32_t> dayOf(int year, int month, int day)
{
    const std::int32_t standard = standardDate(QDate(year, month, day));
    if (standard == 0)
        return std::nullopt;
    return standard;
}

std::uint64_t magnitude(Hundredths value)
{
    // Negating the most negative value in unsigned arithmetic stays defined.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// n must be below 100, or the first character is no digit; the callers pass a remainder of 100.
std::string twoDigits(std::uint64_t n)
{
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString cutText(std::string_view cp1252, int n)
{
    // Cast to size_t, a negative n would become huge and keep the whole text.
    if (n < 0)
        n = 0;
    // One byte is one character in Windows-1252, so cutting the bytes before the conversion still
    // counts characters.
    return cp1252::toQString(trimBlanks(cp1252.substr(0, static_cast<std::size_t>(n))));
}

QString cutText(const QString &text, int n)
{
    // QString::left returns the whole string for a negative count, hence the 0.
    return trimBlanks(text.left(n < 0 ? 0 : n));
}

QString formatMdy(std::int32_t day)
{
    const QDate date = dateFromStandard(day);
    if (!date.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char(' '))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatYmd(std::int32_t day)
{
    const QDate date = dateFromStandard(day);
    if (!date.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<std::int32_t> parseYmd(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const auto parts = threeParts(t, QStringLiteral("/-"));
    if (!parts || (*parts)[0].size() != 4 || (*parts)[1].size() > 2 || (*parts)[2].size() > 2)
        return std::nullopt;
    return dayOf((*parts)[0].toInt(), (*parts)[1].toInt(), (*parts)[2].toInt());
}

QString formatEntryDate(std::int32_t day)
{
    return formatMdy(day).trimmed();
}

std::optional<std::int32_t> parseEntryDate(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    const auto parts = threeParts(t, QStringLiteral("/-."));
    if (!parts)
        return std::nullopt;
    const QStringList &p = *parts;
    // A four-digit year first (2024-03-15) cannot be misread: no one writes year, day, month.
    if (p[0].size() == 4 && p[1].size() <= 2 && p[2].size() <= 2)
        return dayOf(p[0].toInt(), p[1].toInt(), p[2].toInt());
    if (p[0].size() > 2 || p[1].size() > 2 || p[2].size() != 4)
        return std::nullopt;
    // Month comes first, so "15.03.2024" asks for month 15 and dayOf refuses it.
    return dayOf(p[2].toInt(), p[0].toInt(), p[1].toInt());
}

QString formatCurrencyEntry(Hundredths value)
{
    if (value == 0)
        return {};
    const std::uint64_t a = magnitude(value);
    const std::string whole = std::to_string(a / 100);
    std::string out = value < 0 ? "-$" : "$";
    // A comma goes in where the number of digits left is a multiple of three: for "1234" at i = 1
    // three are left, giving "1,234"; i > 0 keeps "123" from starting with one.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(whole[i]);
    }
    out += '.' + twoDigits(a % 100);
    return QString::fromLatin1(out);
}

QString formatCurrency(Hundredths value)
{
    if (value == 0)
        return {};
    return formatCurrencyEntry(value).rightJustified(kCurrencyWidth, QLatin1Char(' '));
}

// Walks one index i over the trimmed text: sign and "$", whole part, decimals. What one stage does
// not take stays for the next, and text left at the end refuses the amount. "1,234.5" gives whole
// 1234 and fraction 50, so 123450.
std::optional<Hundredths> parseCurrency(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    bool dollar = false;
    auto skipBlanks = [&] {
        while (i < t.size() && t.at(i) == QLatin1Char(' '))
            ++i;
    };
    // "-$5", "$-5" and "$ 5" are all accepted; each sign at most once.
    for (int round = 0; round < 2 && i < t.size(); ++round) {
        if (!negative && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
            negative = t.at(i) == QLatin1Char('-');
            ++i;
            skipBlanks();
            continue;
        }
        if (!dollar && t.at(i) == QLatin1Char('$')) {
            dollar = true;
            ++i;
            skipBlanks();
        }
    }

    // The whole part: digits, commas only between thousands ("1,234,567"). "12,50" is no
    // amount: a comma there may be meant as the decimal point or be a slip of "1,250".
    const qsizetype wholeStart = i;
    while (i < t.size() && (isDigit(t.at(i)) || t.at(i) == QLatin1Char(',')))
        ++i;
    const QString wholeText = t.mid(wholeStart, i - wholeStart);
    if (wholeText.contains(QLatin1Char(','))) {
        const QStringList groups = wholeText.split(QLatin1Char(','));
        // An empty group shows a stray comma: ",234" fails here, "1,,234" and "1,234," in the loop
        // below.
        if (groups.front().isEmpty() || groups.front().size() > 3)
            return std::nullopt;
        for (qsizetype g = 1; g < groups.size(); ++g)
            if (groups[g].size() != 3)
                return std::nullopt;
    }
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    for (const QChar c : wholeText) {
        if (c == QLatin1Char(',') || (whole == 0 && c == QLatin1Char('0')))
            continue; // leading zeros do not count toward the 13 whole digits
        whole = whole * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
        // Thirteen whole digits and two decimals make 15, at most exactly kDecimalMax; stopping
        // here also keeps whole from overflowing on a long text.
        if (++wholeDigits > 13)
            return std::nullopt;
    }
    const bool hadWhole = !wholeText.isEmpty();

    std::uint64_t fraction = 0;
    bool hadFraction = false;
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        int digits = 0;
        for (; i < t.size() && isDigit(t.at(i)); ++i, ++digits) {
            const auto d = static_cast<std::uint64_t>(t.at(i).unicode() - '0');
            if (digits < 2)
                fraction = fraction * 10 + d;
            else if (d != 0)
                return std::nullopt; // a third decimal would be lost
            hadFraction = true;
        }
        // One decimal means tenths: ".5" is 50 hundredths, not 5.
        if (digits == 1)
            fraction *= 10;
    }
    // "5." and ".5" pass, a lone "." or "$" does not, and neither does an amount with text after
    // it, such as "5x".
    if (i != t.size() || (!hadWhole && !hadFraction))
        return std::nullopt;

    const auto value = static_cast<Hundredths>(whole * 100 + fraction);
    if (value > kDecimalMax)
        return std::nullopt;
    return negative ? -value : value;
}

std::string plainNumber(Hundredths value)
{
    const std::uint64_t a = magnitude(value);
    // The sign is written from value itself because the whole part can be 0: -5 becomes "-0.05".
    std::string out = value < 0 ? "-" : "";
    out += std::to_string(a / 100);
    out += '.' + twoDigits(a % 100);
    return out;
}

std::int32_t dayFromField(std::string_view fieldText)
{
    std::string_view s = trimBlanks(fieldText);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // Nine digits are at most 999999999, which fits in 32 bits, so the loop below needs no
    // overflow check.
    if (s.empty() || s.size() > 9)
        return 0;
    std::int32_t day = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return 0;
        day = day * 10 + (c - '0');
    }
    return day;
}

std::string fieldFromDay(std::int32_t day)
{
    return day > 0 ? std::to_string(day) : std::string();
}

QString displayDateField(std::string_view fieldText)
{
    return formatEntryDate(dayFromField(fieldText));
}

std::optional<std::string> dateFieldFromTyped(const QString &typed)
{
    const auto day = parseEntryDate(typed);
    if (!day)
        return std::nullopt;
    return fieldFromDay(*day);
}

std::optional<Picture> parsePicture(std::string_view pictureText)
{
    if (!pictureText.empty() && pictureText.front() == '@')
        pictureText.remove_prefix(1);
    if (pictureText == "d2" || pictureText == "D2")
        return Picture{PictureKind::DateMdy, 10};
    if (pictureText == "D10B" || pictureText == "d10b")
        return Picture{PictureKind::DateYmd, 10};
    if (pictureText == "N$14.2B" || pictureText == "n$14.2b")
        return Picture{PictureKind::Currency, kCurrencyWidth};
    // The length limit of 6 leaves at most five digits, so n stays below 100000; a bare "s" has no
    // width and is refused.
    if (pictureText.size() >= 2 && (pictureText.front() == 's' || pictureText.front() == 'S') &&
        pictureText.size() <= 6) {
        int n = 0;
        for (char c : pictureText.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return Picture{PictureKind::Text, n};
    }
    return std::nullopt;
}

QString format(const Picture &picture, const EntryRecord &record, Field field)
{
    const FieldType type = fieldInfo(field).type;
    switch (picture.kind) {
    case PictureKind::Text:
        if (type == FieldType::Text)
            return cutText(record.raw(field), picture.width);
        // Decimals need their own branch: number() would give the hundredths, showing 1234.50 as
        // "123450".
        if (type == FieldType::Decimal)
            return cutText(QString::fromLatin1(plainNumber(record.decimal(field))), picture.width);
        return cutText(QString::number(record.number(field)), picture.width);
    case PictureKind::DateMdy:
    case PictureKind::DateYmd: {
        std::int64_t day =
            type == FieldType::Text ? dayFromField(record.raw(field)) : record.number(field);
        // Checked while still 64 bits wide: narrowed first, 4294967297 would turn into day 1.
        // Values out of range become 0, which shows as empty.
        if (day < 0 || day > std::numeric_limits<std::int32_t>::max())
            day = 0;
        const auto d = static_cast<std::int32_t>(day);
        return picture.kind == PictureKind::DateMdy ? formatMdy(d) : formatYmd(d);
    }
    case PictureKind::Currency:
        if (type == FieldType::Decimal)
            return formatCurrency(record.decimal(field));
        // Text that is no amount counts as 0 and so shows empty, like a real zero.
        if (type == FieldType::Text)
            return formatCurrency(parseCurrency(cp1252::toQString(record.text(field))).value_or(0));
        // Long and byte fields count whole units here: 5 becomes 500 hundredths, "$5.00".
        return formatCurrency(record.number(field) * 100);
    }
    return {};
}

} // namespace vantrel::picture
