// Dates, amounts and column headings as spreadsheets from different places write them.

#include "data/services/SpreadsheetValues.h"

#include "data/services/SpreadsheetColumns.h"
#include "data/record/StandardDate.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vantrel;
using namespace vantrel::sheet;

namespace {

struct AmountCase {
    const char *text;
    // No value means the text must be refused; 0 is a real amount, which blank text gives too.
    std::optional<Hundredths> hundredths;
};

class AmountTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTest, ReadsAsPeopleWriteIt)
{
    const AmountCase &c = GetParam();
    // The euro sign and the no-break space take several bytes in UTF-8, so reading the text as
    // Latin-1 would hand the parser other characters.
    EXPECT_EQ(parseAmount(QString::fromUtf8(c.text)), c.hundredths) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountTest,
    ::testing::Values(AmountCase{"", 0}, AmountCase{"  ", 0}, AmountCase{"12.50", 1250},
                      AmountCase{"12,50", 1250}, AmountCase{"€19.99", 1999},
                      AmountCase{"19,99 €", 1999}, AmountCase{"$1,234.50", 123450},
                      AmountCase{"1.234,50", 123450}, AmountCase{"1 234,50", 123450},
                      AmountCase{"1\u00A0234,50", 123450}, AmountCase{"1'234.50", 123450},
                      AmountCase{"1,234", 123400}, AmountCase{"1.234.567", 123456700},
                      AmountCase{"0,125", 13}, AmountCase{"1,2345", 123}, AmountCase{"-3", -300},
                      AmountCase{"(12.50)", -1250}, AmountCase{"12.50-", -1250},
                      AmountCase{"-$5", -500}, AmountCase{"USD 7", 700}, AmountCase{"7 EUR", 700},
                      AmountCase{"US$ 7", 700}, AmountCase{"kr 7,50", 750}, AmountCase{".5", 50},
                      AmountCase{"1234.5", 123450},
                      // What is no amount, or no amount a field can hold.
                      AmountCase{"twelve", std::nullopt}, AmountCase{"12abc", std::nullopt},
                      AmountCase{"$", std::nullopt}, AmountCase{"1,23,456", std::nullopt},
                      AmountCase{"1.234'567", std::nullopt}, AmountCase{"12.5.5,1", std::nullopt},
                      AmountCase{"1e5", std::nullopt}, AmountCase{"--5", std::nullopt},
                      AmountCase{"12 34", std::nullopt},
                      AmountCase{"99999999999999", std::nullopt}));

struct DateCase {
    const char *text;
    DateOrder order;
    QDate date; // invalid: no date; (0, 0, 0) read as blank
};

class DateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTest, ReadsTheThreeFormsAndRefusesWhatIsNoDate)
{
    const DateCase &c = GetParam();
    // Three answers are possible: no value for text that is refused, 0 for blank text, otherwise a
    // day number.
    const std::optional<std::int32_t> day = parseDate(QString::fromLatin1(c.text), c.order);
    if (!c.date.isValid()) {
        EXPECT_FALSE(day.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(day.has_value()) << c.text;
    EXPECT_EQ(dateFromStandard(*day), c.date) << c.text;
}

constexpr DateOrder kMdy = DateOrder::MonthFirst;
constexpr DateOrder kDmy = DateOrder::DayFirst;

// The order decides only where slashes put the year last: 3/5/2024 is 5 March month first and 3
// May day first. An impossible date is neither swapped nor rolled over, so 13/5/2024 is refused
// month first and 30 February does not become 1 March. The range starts at 1801-01-01; the day
// before is refused.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateTest,
    ::testing::Values(DateCase{"2024-03-05", kMdy, QDate(2024, 3, 5)},
                      DateCase{"2024-03-05 00:00:00", kMdy, QDate(2024, 3, 5)},
                      DateCase{"2024-03-05T10:30", kDmy, QDate(2024, 3, 5)},
                      DateCase{"2024/3/5", kDmy, QDate(2024, 3, 5)},
                      DateCase{"3/5/2024", kMdy, QDate(2024, 3, 5)},
                      DateCase{"3/5/2024", kDmy, QDate(2024, 5, 3)},
                      DateCase{"03/05/24", kMdy, QDate(2024, 3, 5)},
                      DateCase{"12/31/99", kMdy, QDate(1999, 12, 31)},
                      DateCase{"5.3.2024", kMdy, QDate(2024, 3, 5)}, // dots are always day first
                      DateCase{"05.03.2024.", kMdy, QDate(2024, 3, 5)},
                      DateCase{"1801-01-01", kMdy, QDate(1801, 1, 1)},
                      DateCase{"2024-02-30", kMdy, QDate()}, DateCase{"13/5/2024", kMdy, QDate()},
                      DateCase{"1800-12-31", kMdy, QDate()}, DateCase{"45356", kMdy, QDate()},
                      DateCase{"March 5, 2024", kMdy, QDate()}, DateCase{"2024-3", kMdy, QDate()},
                      DateCase{"5.3", kMdy, QDate()}));

TEST(DateParsing, BlankTextIsNoDateAndNoFault)
{
    EXPECT_EQ(parseDate(QStringLiteral("  "), kMdy), 0);
}

TEST(DateHints, OnlyANumberAboveTwelveSaysWhichComesFirst)
{
    // 13 cannot be a month, so the other number must be; 3/4/2024 fits both ways. The dashed date
    // has a 13 too, but no slashes to decide about.
    EXPECT_EQ(slashDateHint(QStringLiteral("13/4/2024")), DateHint::DayFirst);
    EXPECT_EQ(slashDateHint(QStringLiteral("4/13/2024")), DateHint::MonthFirst);
    EXPECT_EQ(slashDateHint(QStringLiteral("3/4/2024")), DateHint::None);
    EXPECT_EQ(slashDateHint(QStringLiteral("2024-04-13")), DateHint::None);
}

TEST(ExportValues, DatesAsSpreadsheetsReadThem)
{
    EXPECT_EQ(isoDateOfField("72687"), QStringLiteral("2000-01-01"));
    // Day 0 exports as blank, just like an empty field. QString compares null and empty as equal,
    // so either result passes.
    EXPECT_EQ(isoDateOfField(""), QString());
    EXPECT_EQ(isoDateOfField("0"), QString());
    EXPECT_EQ(isoDateOfField("soon"), QStringLiteral("soon")); // kept, not lost
}

TEST(Headings, CaptionsDefaultsExportNamesAndCommonNamesFindTheirFields)
{
    FieldCaptions captions;
    captions.FIELD[2] = QStringLiteral("Maker"); // slot 3 renamed
    EXPECT_EQ(fieldOfHeading(QStringLiteral("Maker"), captions), 2);
    EXPECT_EQ(fieldOfHeading(QStringLiteral("Supplier"), captions), 2);
    EXPECT_EQ(fieldOfHeading(QStringLiteral("VENDOR"), captions), 2);
    EXPECT_EQ(fieldOfHeading(QStringLiteral(" Name "), captions), 0);
    EXPECT_EQ(fieldOfHeading(QStringLiteral("Price"), captions), 13);
    EXPECT_EQ(fieldOfHeading(QStringLiteral("Serial"), captions), 4);
    EXPECT_EQ(fieldOfHeading(QStringLiteral("Serial #:"), captions), 4);
    // Field numbers run on past the caption slots: Notes is kCaptionSlots itself, as the map below
    // shows, and this is the next.
    EXPECT_EQ(fieldOfHeading(QStringLiteral("System Requirements"), captions), kCaptionSlots + 1);
    EXPECT_EQ(fieldOfHeading(QStringLiteral("Colour"), captions), kNoField);

    // Each field once: the first column that names it.
    const ColumnMap map = matchHeadings({QStringLiteral("Name"), QStringLiteral("Title"),
                                         QStringLiteral("Colour"), QStringLiteral("Notes")},
                                        captions);
    EXPECT_EQ(map, (ColumnMap{0, kNoField, kNoField, kCaptionSlots}));

    // One known name in two cells is enough, but Price among three is not, so a data row holding
    // such a word stays data.
    EXPECT_TRUE(isHeadingRow({QStringLiteral("Name"), QStringLiteral("Colour")}, captions));
    EXPECT_FALSE(isHeadingRow(
        {QStringLiteral("Word"), QStringLiteral("Acme"), QStringLiteral("Price")}, captions));
    EXPECT_FALSE(isHeadingRow({QString(), QString()}, captions));
}

TEST(ColumnMapOption, ReadsFieldsAndColumnsAndSaysWhatIsWrong)
{
    const FieldCaptions captions;
    QString error;
    // Columns count from 1 in the text and from 0 in the map, so Vendor = 3 puts field 2 at
    // position 2. The final 4 sets the map's length, and unnamed columns hold kNoField.
    EXPECT_EQ(parseColumnMap(QStringLiteral("Title=1, Vendor = 3"), captions, error, 4),
              (ColumnMap{0, kNoField, 2, kNoField}));
    EXPECT_TRUE(error.isEmpty());
    // The field's caption is written, not the alias that was typed: Vendor comes back as Supplier.
    EXPECT_EQ(columnMapText({0, kNoField, 2}, captions), QStringLiteral("Title=1,Supplier=3"));

    // The list covers a missing column, column 0 where counting starts at 1, an unknown name, one
    // field given two columns (Title and Name are both field 0) and one column given two fields.
    for (const char *wrong :
         {"", "Title", "Title=0", "Colour=1", "Title=1,Name=2", "Title=1,Supplier=1", "Title=x"}) {
        parseColumnMap(QString::fromLatin1(wrong), captions, error);
        EXPECT_FALSE(error.isEmpty()) << wrong;
    }
}

} // namespace
