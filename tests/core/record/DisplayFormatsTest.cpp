/*
 * Pins down how dates, amounts and texts are shown and how typed ones are read back. Dates are day
 * numbers in which 4 is 1 January 1801 and 72687 is 1 January 2000, with 0 for no date; amounts
 * are whole hundredths, so 1275 is 12.75. The typed-date and currency parsers keep two outcomes
 * apart: empty input gives 0, while input they refuse gives nullopt. The last tests join these
 * rules to the record, where a date can be a digit string or a number and a picture string selects
 * the format.
 */
#include "data/record/DisplayFormats.h"

#include "data/record/EntryRecord.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::picture;

namespace {

// Gives UTF-8 that compares directly with the literals. The checks that compare with QString()
// instead accept a null or an empty string, since Qt treats the two as equal.
std::string str(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(Pictures, CutTextKeepsTheFirstCharacters)
{
    EXPECT_EQ(str(cutText(std::string_view("Supplier"), 9)), "Supplier");
    EXPECT_EQ(str(cutText(std::string_view("Manufacturer"), 9)), "Manufactu");
    // A width beyond the text adds no padding, and the trailing blanks go.
    EXPECT_EQ(str(cutText(std::string_view("Ab      "), 45)), "Ab");
    // Blanks are trimmed after the cut: the first four characters are "Ab" and two blanks, which
    // leaves "Ab". Trimming only before the cut would keep those blanks.
    EXPECT_EQ(str(cutText(std::string_view("Ab   cd"), 4)), "Ab");
    // The input has one byte for each character, so a width of 2 keeps "é" and "t"; counting UTF-8
    // bytes would keep only the "é".
    EXPECT_EQ(cutText(std::string_view("\xe9t\xe9"), 2), QString::fromUtf8("ét"));
    EXPECT_EQ(str(cutText(QStringLiteral("Install Date long"), 15)), "Install Date lo");
}

TEST(Pictures, MonthDayYearPadsTheMonthWithABlank)
{
    EXPECT_EQ(str(formatMdy(72680)), "12/25/1999");
    // Only the month is padded with a blank; the day keeps its leading zero. This holds the width
    // at ten characters for both one-digit and two-digit months.
    EXPECT_EQ(str(formatMdy(72691)), " 1/05/2000");
    EXPECT_EQ(str(formatMdy(4)), " 1/01/1801");
    EXPECT_EQ(str(formatMdy(99999)), "10/11/2074");
    // Day 0 would fall on 28 December 1800 by the same count, but it is shown as nothing, and so
    // are negative numbers.
    EXPECT_EQ(formatMdy(0), QString());
    EXPECT_EQ(formatMdy(-3), QString());
    // The entry form of the date drops the month's leading blank.
    EXPECT_EQ(str(formatEntryDate(72691)), "1/05/2000");
}

TEST(Pictures, YearMonthDayIsBlankForZeroAndReadsBack)
{
    EXPECT_EQ(str(formatYmd(72687)), "2000/01/01");
    EXPECT_EQ(str(formatYmd(10000)), "1828/05/15");
    EXPECT_EQ(formatYmd(0), QString());
    EXPECT_EQ(parseYmd(QStringLiteral("1999/12/31")), 72686);
    // Reading is looser than writing: surrounding blanks and a one-digit month or day are
    // accepted, though the picture itself pads with zeros.
    EXPECT_EQ(parseYmd(QStringLiteral(" 2000/1/5 ")), 72691);
    EXPECT_EQ(parseYmd(QStringLiteral("")), 0);
    for (const char *bad :
         {"1999/02/29", "99/12/31", "1999/12", "1999/12/31/1", "abc", "2000/01/x"})
        EXPECT_EQ(parseYmd(QString::fromLatin1(bad)), std::nullopt) << bad;
    // Text order of the picture is date order.
    EXPECT_LT(formatYmd(72686), formatYmd(72687));
}

TEST(Pictures, EntryDateParsesWhatIsTyped)
{
    struct Case {
        const char *typed;
        std::optional<std::int32_t> day;
    };
    // Both ends of the range are here: 12/29/1800 is day 1, and the day before is refused because
    // it would be 0, the value for no date. The top is 12/31/9999, day 2994626. A year needs
    // exactly four digits, so 1/5/00 is not guessed into a century.
    const Case cases[] = {
        {"12/25/1999", 72680},
        {" 1/05/2000", 72691},
        {"1/5/2000", 72691},
        {"01-05-2000", 72691},
        {"1.5.2000", 72691},
        {"", 0},
        {"   ", 0},
        {"2/29/2000", 72746},
        {"2/29/1999", std::nullopt},
        {"13/01/2000", std::nullopt},
        {"1/5/00", std::nullopt},
        {"1/5/20000", std::nullopt},
        {"1/5", std::nullopt},
        {"1/5/2000x", std::nullopt},
        {"1/-5/2000", std::nullopt},
        {"12/28/1800", std::nullopt},
        {"12/29/1800", 1},
        {"12/31/9999", 2994626},
        {"1/2-/2000", std::nullopt},
        // The year first cannot be misread; the day first can, and is refused.
        {"2024-03-15", 81527},
        {"2024/3/5", 81517},
        {" 2000.01.05 ", 72691},
        {"2024-02-30", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-003-15", std::nullopt},
        {"15.03.2024", std::nullopt},
        {"15/03/2024", std::nullopt},
        {"24-03-15", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseEntryDate(QString::fromLatin1(c.typed)), c.day) << c.typed;
}

TEST(Pictures, CurrencyHasDollarSeparatorsAndFourteenPlaces)
{
    // Nine characters of amount get five blanks in front, making fourteen, so amounts line up at
    // the right.
    EXPECT_EQ(str(formatCurrency(123450)), "     $1,234.50");
    EXPECT_EQ(str(formatCurrency(1275)), "        $12.75");
    EXPECT_EQ(str(formatCurrency(5)), "         $0.05");
    EXPECT_EQ(str(formatCurrency(99999999999)), "$999,999,999.99"); // wider than 14: not cut
    EXPECT_EQ(str(formatCurrency(-300)), "        -$3.00");
    EXPECT_EQ(str(formatCurrency(kDecimalMax)), "$9,999,999,999,999.99");
    EXPECT_EQ(formatCurrency(0), QString());
    // For the entry field the same amount comes without the leading blanks.
    EXPECT_EQ(str(formatCurrencyEntry(100000)), "$1,000.00");
    // The lowest value has no positive counterpart in its own type, so a formatter that simply
    // negates it would overflow. Only the sign and dollar are compared.
    EXPECT_EQ(formatCurrency(std::numeric_limits<Hundredths>::min()).left(2), QStringLiteral("-$"));
}

TEST(Pictures, CurrencyParsesWhatIsTypedWithoutLosingCents)
{
    struct Case {
        const char *typed;
        std::optional<Hundredths> value;
    };
    // Extra decimals are accepted only when they are zeros: 1.250 is 125 hundredths, but 1.255
    // would lose half a cent and is refused. Leading zeros do not count towards the size limit, so
    // sixteen digits before the point can still mean 1.00. The minus may stand before or after the
    // dollar sign.
    const Case cases[] = {
        {"$1,234.50", 123450},
        {"1234.5", 123450},
        {"1234", 123400},
        {" 12.75 ", 1275},
        {"-3", -300},
        {"-$3.00", -300},
        {"$-3", -300},
        {"$ 5", 500},
        {".25", 25},
        {"5.", 500},
        {"0", 0},
        {"", 0},
        {"1.250", 125},
        {"1.255", std::nullopt},
        {"1,,000", std::nullopt},
        {",100", std::nullopt},
        {"100,", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--3", std::nullopt},
        {"9999999999999.99", kDecimalMax},
        {"10000000000000", std::nullopt},
        {"0000000000000001.00", 100},
        // Commas stand between thousands only: a decimal comma is refused, not misread.
        {"1,250", 125000},
        {"12,345,678.90", 1234567890},
        {"12,50", std::nullopt},
        {"1,25", std::nullopt},
        {"1,2345", std::nullopt},
        {"1234,567", std::nullopt},
        {"12,500,00", std::nullopt},
        {"19,99 $", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseCurrency(QString::fromLatin1(c.typed)), c.value) << c.typed;
    // Another currency's sign is no amount of this one.
    for (const char16_t *other : {u"\u20ac19.99", u"19.99\u20ac", u"\u00a319.99"})
        EXPECT_EQ(parseCurrency(QString::fromUtf16(other)), std::nullopt);
    // What the form shows reads back to the same amount.
    for (Hundredths v : {Hundredths(1), Hundredths(-123456789), kDecimalMax})
        EXPECT_EQ(parseCurrency(formatCurrency(v)), v) << v;
}

TEST(Pictures, PlainNumberHasTwoDecimalsAndNoDecoration)
{
    // Zero is written out here, whereas formatCurrency leaves it blank.
    EXPECT_EQ(plainNumber(0), "0.00");
    EXPECT_EQ(plainNumber(123450), "1234.50");
    EXPECT_EQ(plainNumber(-300), "-3.00");
    // The whole part of -5 hundredths is 0 and carries no sign, so the minus has to be written
    // separately.
    EXPECT_EQ(plainNumber(-5), "-0.05");
    EXPECT_EQ(plainNumber(kDecimalMax), "9999999999999.99");
}

TEST(Pictures, DateFieldsHoldTheDayAsDigits)
{
    // The blanks that fill up the field after the digits are ignored.
    EXPECT_EQ(dayFromField("72687               "), 72687);
    EXPECT_EQ(dayFromField("   "), 0);
    EXPECT_EQ(dayFromField("Jan 2000"), 0);
    EXPECT_EQ(dayFromField("-5"), 0);
    // A number too large for a 32-bit day gives 0, as text and negative numbers do, instead of
    // wrapping round to some other date.
    EXPECT_EQ(dayFromField("99999999999"), 0);
    EXPECT_EQ(fieldFromDay(72687), "72687");
    // No date is stored as an empty field, not as the digit 0.
    EXPECT_EQ(fieldFromDay(0), "");

    EXPECT_EQ(str(displayDateField("72680")), "12/25/1999");
    EXPECT_EQ(str(displayDateField("junk")), "");
    EXPECT_EQ(str(displayDateField("3000000")), ""); // a number that is no date shows as nothing
    EXPECT_EQ(dateFieldFromTyped(QStringLiteral("1/1/2000")), std::string("72687"));
    // An emptied input gives an empty field, which clears the date, while the impossible 2/30/2000
    // gives nullopt. A caller has to test for nullopt before using the text.
    EXPECT_EQ(dateFieldFromTyped(QStringLiteral("")), std::string());
    EXPECT_EQ(dateFieldFromTyped(QStringLiteral("2/30/2000")), std::nullopt);
}

TEST(Pictures, FiveDigitDayStringsSortInDateOrder)
{
    // Keys on the date fields sort the digit strings: chronological from
    // 15 May 1828 (day 10000) to 11 October 2074 (day 99999), not beyond.
    EXPECT_EQ(*dateFieldFromTyped(QStringLiteral("5/15/1828")), "10000");
    EXPECT_EQ(*dateFieldFromTyped(QStringLiteral("10/11/2074")), "99999");
    EXPECT_LT(fieldFromDay(10000), fieldFromDay(10001));
    EXPECT_LT(fieldFromDay(72680), fieldFromDay(99999));
    // Strings compare from the first character, so "9999" sorts after "10000" although its day is
    // earlier. With six digits the order fails the other way: "100000" sorts before "99999".
    EXPECT_GT(fieldFromDay(9999), fieldFromDay(10000));
    EXPECT_LT(fieldFromDay(100000), fieldFromDay(99999));
}

TEST(Pictures, LayoutPicturesFormatRecordFields)
{
    // The leading @ is optional, and d2 and D2 mean the same.
    EXPECT_EQ(parsePicture("@s45")->width, 45);
    EXPECT_EQ(parsePicture("d2")->kind, PictureKind::DateMdy);
    EXPECT_EQ(parsePicture("D2")->kind, PictureKind::DateMdy);
    EXPECT_EQ(parsePicture("@D10B")->kind, PictureKind::DateYmd);
    EXPECT_EQ(parsePicture("N$14.2B")->kind, PictureKind::Currency);
    // A text picture needs its width, an unknown letter is refused, and so are characters left
    // over after the width.
    EXPECT_FALSE(parsePicture("s"));
    EXPECT_FALSE(parsePicture("x9"));
    EXPECT_FALSE(parsePicture("s4x"));

    // COPYDATE holds its day as text and CREATEDDATE as a number, so the date pictures are tried
    // on both kinds. LENDDATE and BUYPRICE are left unset to show that they come out blank.
    EntryRecord rec;
    rec.setText(Field::TITLE, std::string(60, 'T'));
    rec.setText(Field::COPYDATE, "72680");
    rec.setDecimal(Field::VALUE, 1275);
    rec.setLong(Field::CREATEDDATE, 72687);
    EXPECT_EQ(format(*parsePicture("s45"), rec, Field::TITLE), QString(45, QLatin1Char('T')));
    EXPECT_EQ(str(format(*parsePicture("d2"), rec, Field::COPYDATE)), "12/25/1999");
    EXPECT_EQ(str(format(*parsePicture("D10B"), rec, Field::COPYDATE)), "1999/12/25");
    EXPECT_EQ(str(format(*parsePicture("D10B"), rec, Field::LENDDATE)), "");
    EXPECT_EQ(str(format(*parsePicture("d2"), rec, Field::CREATEDDATE)), " 1/01/2000");
    EXPECT_EQ(str(format(*parsePicture("N$14.2B"), rec, Field::VALUE)), "        $12.75");
    EXPECT_EQ(str(format(*parsePicture("N$14.2B"), rec, Field::BUYPRICE)), "");
    // The text picture on a decimal field gives the plain number, without dollar sign or padding.
    EXPECT_EQ(str(format(*parsePicture("s20"), rec, Field::VALUE)), "12.75");
}
