// The sheet a collection exports: live entries only, in the list's title order, under the
// current captions, with the values as spreadsheets read them.

#include "data/session/SpreadsheetExport.h"

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>
#include <string>

using namespace vantrel;

namespace {

using vantrel::testing::Entry;

// The collection "List.vtl": a header titled `headerTitle`, then `entries`.
QString makeCollection(const TestFolder &folder, const std::vector<Entry> &entries,
                       const std::string &headerTitle = {})
{
    // writeCollection takes the header apart from the entries, so a test can give it a title and
    // see that it still gets no row.
    const QString path = folder.file(QStringLiteral("List.vtl"));
    EntryRecord header;
    header.setText(Field::TITLE, headerTitle);
    vantrel::testing::writeCollection(path, entries, header);
    return path;
}

// Byte order would put "Zeta" before "beta", since capitals come first; the expected sheet has
// Alpha, beta, Zeta, so the sort ignores case.
TEST(SpreadsheetExport, LiveEntriesInTheListsTitleOrderUnderTheCurrentCaptions)
{
    TestFolder folder;
    const QString path = makeCollection(folder,
                                        {{"beta", "B"},
                                         {"Zeta", "Z"},
                                         {"Alpha", "A"},
                                         {.title = "Alpha old", .artist = "A", .deleted = 1},
                                         {"", "nobody"}},
                                        "Header with a title");
    FieldCaptions captions;
    // The index counts from zero: FIELD[2] renames the third column, which reads "Maker" in the
    // expected caption row.
    captions.FIELD[2] = QStringLiteral("Maker");
    const QString out = folder.file(QStringLiteral("List.csv"));
    EXPECT_EQ(sheet::spreadsheetTargetName(path), out);
    const ConversionResult result = sheet::exportSheet(path, out, captions);
    ASSERT_TRUE(result.ok()) << qPrintable(result.message());
    // Five entries give three rows: the deleted "Alpha old" and the entry without a title are left
    // out, and the header is not counted either.
    EXPECT_EQ(result.records, 3);
    const std::string empties(18, ',');
    // The sheet opens with the UTF-8 byte order mark and ends its rows with CR LF. Empty texts are
    // written as a pair of quotes, while an empty amount or day, such as Value or Install Date,
    // leaves nothing between its commas.
    EXPECT_EQ(
        readBytes(out),
        "\xEF\xBB\xBF\"Title\",\"Category\",\"Maker\",\"Location\",\"Serial #\",\"Rev "
        "Level\",\"Support\",\"Value\",\"Email\",\"Install Date\",\"Media\",\"Warranty\","
        "\"Condition\",\"Buy Price\",\"User\",\"Buy Date\",\"Custom1\",\"Custom2\",\"Notes\","
        "\"System Requirements\",\"Picture\"\r\n"
        "\"Alpha\",\"\",\"A\",\"\",\"\",\"\",\"\",,\"\",,\"\",\"\",\"\",,\"\",,\"\",\"\",\"\","
        "\"\",\"\"\r\n"
        "\"beta\",\"\",\"B\",\"\",\"\",\"\",\"\",,\"\",,\"\",\"\",\"\",,\"\",,\"\",\"\",\"\","
        "\"\",\"\"\r\n"
        "\"Zeta\",\"\",\"Z\",\"\",\"\",\"\",\"\",,\"\",,\"\",\"\",\"\",,\"\",,\"\",\"\",\"\","
        "\"\",\"\"\r\n");
}

TEST(SpreadsheetExport, ValuesAsASpreadsheetReadsThem)
{
    TestFolder folder;
    EntryRecord rec = vantrel::testing::makeRecord({"Word \"Pro\", \xD6l"});
    // Decimals are set in hundredths: 123450 comes out as 1234.50 and -300 as -3.00, without
    // quotes or a thousands separator.
    rec.setDecimal(Field::VALUE, 123450);
    rec.setDecimal(Field::BUYPRICE, -300);
    // A day is held as a number in text form: 72687 is written as 2000-01-01. A text that is no
    // such number passes through unchanged, as the next value shows.
    rec.setText(Field::COPYDATE, "72687");
    rec.setText(Field::LENDDATE, "not a day");
    rec.setText(Field::CONTENTS, "two\r\nlines");
    const QString path = folder.file(QStringLiteral("List.vtl"));
    // The blank record in front takes the header's place, so that rec is read as an entry.
    vantrel::testing::writeRecords(path, {EntryRecord{}, rec});
    const QString out = folder.file(QStringLiteral("Out.csv"));
    ASSERT_TRUE(sheet::exportSheet(path, out, FieldCaptions{}).ok());
    const std::string bytes = readBytes(out);
    // The captions hold no line break, so the first CR LF ends their row; the break inside the
    // notes comes later and stays in the part compared.
    const std::string row = bytes.substr(bytes.find("\r\n") + 2);
    // A quote inside a text is doubled, the single byte D6 becomes the UTF-8 pair C3 96, and a
    // line break stays inside its quotes.
    EXPECT_EQ(row, "\"Word \"\"Pro\"\", \xC3\x96l\",\"\",\"\",\"\",\"\",\"\",\"\",1234.50,\"\","
                   "2000-01-01,\"\",\"\",\"\",-3.00,\"\",not a day,\"\",\"\",\"two\r\nlines\","
                   "\"\",\"\"\r\n");

    // An existing sheet is kept unless the caller says to replace it; never the collection.
    EXPECT_EQ(sheet::exportSheet(path, out, FieldCaptions{}).outcome,
              ConversionResult::Outcome::TargetExists);
    EXPECT_EQ(sheet::exportSheet(path, path, FieldCaptions{}).outcome,
              ConversionResult::Outcome::SameFile);
    // The target still exists here, so Failed instead of TargetExists shows that a source that
    // cannot be read outranks a target in the way.
    EXPECT_EQ(
        sheet::exportSheet(folder.file(QStringLiteral("none.vtl")), out, FieldCaptions{}).outcome,
        ConversionResult::Outcome::Failed);
}

TEST(SpreadsheetExport, AWorkbookIsWrittenWholeOrNotAtAll)
{
    TestFolder folder;
    const QString path = makeCollection(folder, {{"Word", "Acme"}});
    // The capitals are deliberate: a workbook is recognised by its extension whatever the case.
    const QString book = folder.file(QStringLiteral("List.XLSX"));
    EXPECT_TRUE(sheet::isWorkbookName(book));
    ASSERT_TRUE(sheet::exportSheet(path, book, FieldCaptions{}).ok());
    EXPECT_EQ(readBytes(book).substr(0, 2), "PK"); // a zip file, as workbooks are

    // The folder "missing" does not exist, so the failure lies with the target, and targetFailed
    // tells it apart from a source that cannot be read.
    const ConversionResult failed =
        sheet::exportSheet(path, folder.file(QStringLiteral("missing/List.xlsx")), FieldCaptions{});
    EXPECT_EQ(failed.outcome, ConversionResult::Outcome::Failed);
    EXPECT_TRUE(failed.targetFailed);
    // Hidden files are listed too, so a temporary file left behind by either export would show.
    // QDir sorts names without regard to case, which puts .vtl before .XLSX.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("List.vtl"), QStringLiteral("List.XLSX")}));
}

} // namespace
