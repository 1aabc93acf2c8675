// The sheet a collection exports: live entries only, in the list's title order, under the
// current captions, with the values as spreadsheets read them.

#include "data/session/SpreadsheetExport.h"

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>
#include <string>

using namespace vantrel;

namespace {

struct Entry {
    std::string title;
    std::string supplier;
    std::uint8_t deleted = 0;
};

QString makeCollection(const TestFolder &folder, const std::vector<Entry> &entries,
                       const std::string &headerTitle = {})
{
    const QString path = folder.file(QStringLiteral("List.vtl"));
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    EXPECT_EQ(file.create(), 0);
    EXPECT_EQ(file.open(), 0);
    rec.setText(Field::TITLE, headerTitle);
    EXPECT_EQ(file.add(), 0);
    for (const Entry &e : entries) {
        rec.clear();
        rec.setText(Field::TITLE, e.title);
        rec.setText(Field::ARTIST, e.supplier);
        rec.setByte(Field::DELETED, e.deleted);
        buildKeys(rec);
        EXPECT_EQ(file.add(), 0);
    }
    EXPECT_EQ(file.close(), 0);
    return path;
}

TEST(SpreadsheetExport, LiveEntriesInTheListsTitleOrderUnderTheCurrentCaptions)
{
    TestFolder folder;
    const QString path = makeCollection(
        folder,
        {{"beta", "B"}, {"Zeta", "Z"}, {"Alpha", "A"}, {"Alpha old", "A", 1}, {"", "nobody"}},
        "Header with a title");
    FieldCaptions captions;
    captions.FIELD[2] = QStringLiteral("Maker");
    const QString out = folder.file(QStringLiteral("List.csv"));
    EXPECT_EQ(sheet::spreadsheetTargetName(path), out);
    const ConversionResult result = sheet::exportSheet(path, out, captions);
    ASSERT_TRUE(result.ok()) << qPrintable(result.message());
    EXPECT_EQ(result.records, 3);
    const std::string empties(18, ',');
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
    const QString path = folder.file(QStringLiteral("List.vtl"));
    {
        EntryRecord rec;
        RecordFile file(rec);
        file.setPath(path);
        ASSERT_EQ(file.create(), 0);
        ASSERT_EQ(file.open(), 0);
        ASSERT_EQ(file.add(), 0);
        rec.setText(Field::TITLE, "Word \"Pro\", \xD6l");
        rec.setDecimal(Field::VALUE, 123450);
        rec.setDecimal(Field::BUYPRICE, -300);
        rec.setText(Field::COPYDATE, "72687");
        rec.setText(Field::LENDDATE, "not a day");
        rec.setText(Field::CONTENTS, "two\r\nlines");
        buildKeys(rec);
        ASSERT_EQ(file.add(), 0);
        ASSERT_EQ(file.close(), 0);
    }
    const QString out = folder.file(QStringLiteral("Out.csv"));
    ASSERT_TRUE(sheet::exportSheet(path, out, FieldCaptions{}).ok());
    const std::string bytes = readBytes(out);
    const std::string row = bytes.substr(bytes.find("\r\n") + 2);
    EXPECT_EQ(row, "\"Word \"\"Pro\"\", \xC3\x96l\",\"\",\"\",\"\",\"\",\"\",\"\",1234.50,\"\","
                   "2000-01-01,\"\",\"\",\"\",-3.00,\"\",not a day,\"\",\"\",\"two\r\nlines\","
                   "\"\",\"\"\r\n");

    // An existing sheet is kept unless the caller says to replace it; never the collection.
    EXPECT_EQ(sheet::exportSheet(path, out, FieldCaptions{}).outcome,
              ConversionResult::Outcome::TargetExists);
    EXPECT_EQ(sheet::exportSheet(path, path, FieldCaptions{}).outcome,
              ConversionResult::Outcome::SameFile);
    EXPECT_EQ(
        sheet::exportSheet(folder.file(QStringLiteral("none.vtl")), out, FieldCaptions{}).outcome,
        ConversionResult::Outcome::Failed);
}

TEST(SpreadsheetExport, AWorkbookIsWrittenWholeOrNotAtAll)
{
    TestFolder folder;
    const QString path = makeCollection(folder, {{"Word", "Acme"}});
    const QString book = folder.file(QStringLiteral("List.XLSX"));
    EXPECT_TRUE(sheet::isWorkbookName(book));
    ASSERT_TRUE(sheet::exportSheet(path, book, FieldCaptions{}).ok());
    EXPECT_EQ(readBytes(book).substr(0, 2), "PK"); // a zip file, as workbooks are

    const ConversionResult failed =
        sheet::exportSheet(path, folder.file(QStringLiteral("missing/List.xlsx")), FieldCaptions{});
    EXPECT_EQ(failed.outcome, ConversionResult::Outcome::Failed);
    EXPECT_TRUE(failed.targetFailed);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("List.vtl"), QStringLiteral("List.XLSX")}));
}

} // namespace
