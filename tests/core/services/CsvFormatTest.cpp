/*
 * Pins down the CSV form of an entry record in both directions. The write tests fill a record,
 * turn it into a line with csv::appendLine and compare the exact bytes; the read tests hand bytes
 * to csv::parseAll and look at the fields. Round trips join the two, so a change on one side has
 * to be matched on the other. The last tests drive csv::Reader through a source callback, to show
 * that the size of the pieces does not alter the result and that a failed read is not mistaken for
 * the end.
 */
#include "data/services/CsvFormat.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace vantrel;
using namespace std::string_literals;

namespace {

// The 31 columns of a cleared record.
const std::string kBlankLine =
    R"("","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","","")"
    "\r\n";

std::string lineOf(const EntryRecord &rec)
{
    std::string out;
    csv::appendLine(rec, out);
    return out;
}

EntryRecord only(std::string_view bytes)
{
    const std::vector<EntryRecord> records = csv::parseAll(bytes);
    EXPECT_EQ(records.size(), 1u) << bytes;
    // The size check above does not stop the test, and front() on an empty vector is undefined, so
    // a blank record stands in.
    return records.empty() ? EntryRecord() : records.front();
}

// A row with `value` in the column of `f` and nothing else.
std::string rowWith(Field f, const std::string &value)
{
    std::string row;
    // A field's enum value is its column index: for BUYPRICE, which is 2, the row becomes ,,value.
    for (int i = 0; i < static_cast<int>(f); ++i)
        row += ',';
    return row + value + "\r\n";
}

} // namespace

TEST(CsvWrite, DecimalsHaveExactlyTwoPlaces)
{
    // Values are whole hundredths. For -5 the whole part is 0 and carries no sign, so the minus
    // has to be written separately to give -0.05.
    const std::pair<Hundredths, const char *> cases[] = {
        {0, "0.00"},
        {123450, "1234.50"},
        {-300, "-3.00"},
        {5, "0.05"},
        {-5, "-0.05"},
        {kDecimalMax, "9999999999999.99"},
        {-kDecimalMax, "-9999999999999.99"},
    };
    for (const auto &[value, text] : cases) {
        EntryRecord rec;
        rec.setDecimal(Field::BUYPRICE, value);
        // BUYPRICE is the third column: six characters, "","", stand before it and its 0.00 fills
        // positions 6 to 9, so only those four are swapped for the expected text.
        EXPECT_EQ(lineOf(rec), kBlankLine.substr(0, 6) + text + kBlankLine.substr(10)) << value;
    }
}

TEST(CsvWrite, BlankRecordGivesThirtyOneColumnsAndCrLf)
{
    EXPECT_EQ(lineOf(EntryRecord()), kBlankLine);
}

TEST(CsvWrite, TextIsQuotedWithInnerQuotesDoubledAndLineBreaksKept)
{
    EntryRecord rec;
    rec.setText(Field::TITLE, R"(The "Big" One, 2nd ed.)");
    rec.setText(Field::CONTENTS, "first line\r\nsecond line");
    rec.setText(Field::ARTIST, "Acme  "); // trailing blanks are padding, not text
    rec.setDecimal(Field::BUYPRICE, -1999);
    rec.setDecimal(Field::VALUE, 123450);
    rec.setByte(Field::DELETED, 1);
    rec.setLong(Field::CREATEDDATE, 72687);
    rec.setLong(Field::CREATEDTIME, -7);
    rec.setLong(Field::CHANGEDDATE, std::numeric_limits<std::int32_t>::max());
    rec.setByte(Field::LISTBYSTARS, 255);

    // Columns follow the order of the fields, not of the calls above: CONTENTS was set second but
    // comes 29th.
    EXPECT_EQ(lineOf(rec),
              "\"The \"\"Big\"\" One, 2nd ed.\",\"\",-19.99,\"\",\"\",\"\",\"Acme\",\"\",\"\","
              "\"\",\"\",1234.50,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",1,72687,-7,"
              "2147483647,0,\"\",\"\",255,\"first line\r\nsecond line\",\"\",\"\"\r\n");
}

TEST(CsvRead, EmptyInputHasNoRecords)
{
    EXPECT_TRUE(csv::parseAll("").empty());
    EXPECT_TRUE(csv::parseAll("\x1a\"after the end mark\"\r\n").empty());
}

TEST(CsvRead, RowWithOnlyATitleLeavesEverythingElseBlank)
{
    EntryRecord expected;
    expected.setText(Field::TITLE, "Word");
    EXPECT_EQ(only("\"Word\"\r\n"), expected);
    EXPECT_EQ(only("\"Word\""), expected); // last line without its line end
    EXPECT_EQ(only("Word"), expected);
}

TEST(CsvRead, NumbersAreReadFromTheStartOfTheColumn)
{
    struct Case {
        Field field;
        std::string column;
        // In hundredths for the decimal fields, the plain number for the others: "+7" gives 700 in
        // VALUE, "7x" gives 7 in LISTBYSTARS.
        std::int64_t expected;
    };
    // Reading stops at the first character that does not fit, so "1 000" is 1.00. 1.005 is 100.5
    // hundredths and rounds to 101, while 1.0049 is 100.49 and stays 100. Values beyond a field's
    // range are held at its limit, such as 300 at 255 and -1 at 0 for a byte.
    const Case cases[] = {
        {Field::VALUE, "12.50", 1250},
        {Field::VALUE, "\"12.50\"", 0}, // quoted: not a number
        {Field::VALUE, "12.5abc", 1250},
        {Field::VALUE, "abc12", 0},
        {Field::VALUE, "  -3", -300},
        {Field::VALUE, "+7", 700},
        {Field::VALUE, "1.005", 101}, // a third decimal rounds half away from zero
        {Field::VALUE, "-1.005", -101},
        {Field::VALUE, "1.0049", 100},
        {Field::VALUE, ".5", 50},
        {Field::VALUE, "5.", 500},
        {Field::VALUE, "-", 0},
        {Field::VALUE, "1 000", 100},
        {Field::VALUE, "99999999999999999999999", kDecimalMax},
        {Field::BUYPRICE, "-0.01", -1},
        {Field::DELETED, "1", 1},
        {Field::DELETED, "300", 255},
        {Field::DELETED, "-1", 0},
        {Field::LISTBYSTARS, "7x", 7},
        {Field::CREATEDDATE, "12.7", 12}, // whole numbers stop at the point
        {Field::CREATEDTIME, "-5", -5},
        {Field::CHANGEDDATE, "99999999999", std::numeric_limits<std::int32_t>::max()},
        {Field::CHANGEDTIME, "-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case &c : cases) {
        const EntryRecord rec = only(rowWith(c.field, c.column));
        EXPECT_EQ(rec.number(c.field), c.expected) << fieldInfo(c.field).name << " " << c.column;
    }
}

TEST(CsvRead, QuotedValues)
{
    // Doubled quotes, commas and CR LF inside; junk after the closing quote is dropped.
    const EntryRecord rec = only("\"Say \"\"hi\"\", then\r\nleave\"junk,\"second\"\r\n");
    EXPECT_EQ(rec.text(Field::TITLE), "Say \"hi\", then\r\nleave");
    EXPECT_EQ(rec.text(Field::LENDDATE), "second");

    // Blanks, tabs and CRs before a column are skipped, inside quotes they are kept.
    const EntryRecord padded = only(" \t\r\"  x\",\t y ,\r\n");
    EXPECT_EQ(padded.text(Field::TITLE), "  x");
    EXPECT_EQ(padded.text(Field::LENDDATE), "y");

    // An unclosed quote runs to the end of the data.
    EXPECT_EQ(only("\"cut off\r\nhere").text(Field::TITLE), "cut off\r\nhere");
}

TEST(CsvRead, TextIsCutToTheFieldWidth)
{
    const std::string longTitle(150, 'T');
    const EntryRecord quoted = only("\"" + longTitle + "\",\"next\"\r\n");
    EXPECT_EQ(quoted.text(Field::TITLE), std::string(100, 'T'));
    EXPECT_EQ(quoted.text(Field::LENDDATE), "next");
    const EntryRecord bare = only(longTitle + ",next\r\n");
    EXPECT_EQ(bare.text(Field::TITLE), std::string(100, 'T'));
    EXPECT_EQ(bare.text(Field::LENDDATE), "next");
}

TEST(CsvRead, ExtraColumnsAreIgnoredButStillQuoted)
{
    std::string row = rowWith(Field::SONGS, "\"req\"");
    row.resize(row.size() - 2);
    row += ",\"extra\r\nstill extra\",more\r\n\"Second\"\r\n";
    const std::vector<EntryRecord> records = csv::parseAll(row);
    // If quotes were not heeded in the extra columns, the line break inside them would end the row
    // and give a third record.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text(Field::SONGS), "req");
    EXPECT_EQ(records[1].text(Field::TITLE), "Second");
}

TEST(CsvRead, LineEnds)
{
    struct Case {
        const char *name;
        std::string bytes;
    };
    // Each case holds the same two rows. The second title contains CR LF, so a reader that splits
    // at line ends without regard to quotes finds too many records.
    const Case cases[] = {
        {"CR LF", "\"A\",\"x\"\r\n\"B\r\nb\",\"y\"\r\n"},
        {"LF", "\"A\",\"x\"\n\"B\r\nb\",\"y\"\n"},
        {"LF after bare value", "A,x\n\"B\r\nb\",y\n"},
        {"CR LF after bare value", "A,x\r\n\"B\r\nb\",y\r\n"},
        {"no end on the last line", "\"A\",\"x\"\n\"B\r\nb\",\"y\""},
        {"Ctrl-Z after the last line", "\"A\",\"x\"\r\n\"B\r\nb\",\"y\"\r\n\x1a\r\n\"C\"\r\n"},
    };
    for (const Case &c : cases) {
        const std::vector<EntryRecord> records = csv::parseAll(c.bytes);
        ASSERT_EQ(records.size(), 2u) << c.name;
        EXPECT_EQ(records[0].text(Field::TITLE), "A") << c.name;
        EXPECT_EQ(records[0].text(Field::LENDDATE), "x") << c.name;
        EXPECT_EQ(records[1].text(Field::TITLE), "B\r\nb") << c.name;
        EXPECT_EQ(records[1].text(Field::LENDDATE), "y") << c.name;
    }

    // Inside quotes a bare LF is part of the value; outside, a lone CR inside a bare value is too.
    EXPECT_EQ(only("\"one\ntwo\"\n").text(Field::TITLE), "one\ntwo");
    // A lone CR is kept only once the value has begun; in front of a column it is skipped like a
    // blank.
    EXPECT_EQ(only("one\rtwo\r\n").text(Field::TITLE), "one\rtwo");
    // An empty line is a blank record.
    EXPECT_EQ(csv::parseAll("\"A\"\r\n\r\n\"B\"\r\n").size(), 3u);
}

TEST(CsvRead, WrittenRecordsReadBackUnchanged)
{
    std::vector<EntryRecord> records(3);
    records[0].setLong(Field::CREATEDDATE, 80000);
    std::string every;
    for (int b = 0; b < 256; ++b) {
        if (b != 26) // the end-of-data mark cannot be part of a value
            every.push_back(static_cast<char>(b));
    }
    // These are the bytes 0 to 100 without 26, exactly the width of a title. Byte 0 comes first,
    // so a writer or reader that stops at a null character would lose the rest.
    records[1].setText(Field::TITLE, every.substr(0, 100));
    records[1].setText(Field::CONTENTS, every);
    records[1].setText(Field::SONGS, "\"\"\r\n,\n\"");
    records[1].setDecimal(Field::VALUE, -kDecimalMax);
    records[1].setByte(Field::DELETED, 1);
    records[2].setText(Field::RATING, "  leading blanks");
    records[2].setLong(Field::CHANGEDTIME, std::numeric_limits<std::int32_t>::min());

    std::string bytes;
    for (const EntryRecord &rec : records)
        csv::appendLine(rec, bytes);
    EXPECT_EQ(csv::parseAll(bytes), records);
}

TEST(CsvWrite, TrailingBlanksAreCutWhereverTheTextEnds)
{
    for (std::size_t length : {1u, 7u, 8u, 9u, 255u, 256u, 257u, 520u, 2999u, 3000u}) {
        std::string notes(length, ' ');
        notes.front() = 'a';
        notes.back() = 'z';
        EntryRecord rec;
        rec.setText(Field::CONTENTS, notes);
        const std::string line = lineOf(rec);
        EXPECT_NE(line.find(",\"" + notes + "\","), std::string::npos) << length;
        EXPECT_EQ(only(line), rec) << length;
    }
}

TEST(CsvRead, ChunkedSourceReadsLikeMemory)
{
    std::string bytes = "\"A \"\"q\"\"\",12.345,\"x\r\ny\"\r\n  B,,-7\r\n\"C\"\n\"\"\"\"\r\n";
    bytes += rowWith(Field::CHANGEDTIME, "123456") + "\x1a" + "ignored";
    const std::vector<EntryRecord> expected = csv::parseAll(bytes);
    // The expected records come from the same parser, so their number is checked against a fixed
    // count first. The row """" is one of the five, with a single quote as its title.
    ASSERT_EQ(expected.size(), 5u);

    // With a chunk of 1 a doubled quote and a CR LF are each split between two reads, so the
    // reader has to carry its state across them.
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
        std::size_t at = 0;
        csv::Reader reader(
            [&](char *buffer, std::size_t capacity) -> std::ptrdiff_t {
                const std::size_t n = std::min(capacity, bytes.size() - at);
                std::memcpy(buffer, bytes.data() + at, n);
                at += n;
                return static_cast<std::ptrdiff_t>(n);
            },
            chunk);
        std::vector<EntryRecord> got;
        EntryRecord rec;
        while (reader.next(rec) == csv::Reader::Status::Record)
            got.push_back(rec);
        EXPECT_EQ(got, expected) << "chunk " << chunk;
    }
}

TEST(CsvRead, ReadErrorIsReportedNotTakenForTheEnd)
{
    int calls = 0;
    csv::Reader reader([&](char *buffer, std::size_t) -> std::ptrdiff_t {
        // The first call gives one whole row and the start of the next, seven bytes; each later
        // call fails. The capacity is ignored, so the reader's default block must hold at least
        // seven.
        if (calls++ > 0)
            return -1;
        std::memcpy(buffer, "\"A\"\r\n\"B", 7);
        return 7;
    });
    EntryRecord rec;
    EXPECT_EQ(reader.next(rec), csv::Reader::Status::Record);
    EXPECT_EQ(rec.text(Field::TITLE), "A");
    // At a true end of data the unclosed "B would count as a record; after a failed read it must
    // not, and the error stays for later calls.
    EXPECT_EQ(reader.next(rec), csv::Reader::Status::ReadError);
    EXPECT_EQ(reader.next(rec), csv::Reader::Status::ReadError);
}
