// Sheets made into collections: what goes into which field, what is listed before anything
// is written, and sheets made to hurt (control characters, characters the records cannot
// hold, cells and rows without end, a heading that matches nothing).

#include "data/services/SpreadsheetImport.h"

#include "data/record/DisplayFormats.h"
#include "data/record/StandardDate.h"
#include "platform/store/RecordStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::sheet;

namespace {

// Reads a collection in file order, so element 0 is the header record and the sheet's rows start
// at 1. A file that cannot be opened gives an empty list, which is why callers check the size or
// use at().
std::vector<EntryRecord> recordsOf(const QString &path)
{
    std::vector<EntryRecord> out;
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    if (file.open(kOpenReadOnlyDenyNone) != 0 || file.setFileOrder() != 0)
        return out;
    while (file.next() == 0)
        out.push_back(rec);
    static_cast<void>(file.close());
    return out;
}

class SpreadsheetImportTest : public ::testing::Test {
protected:
    // Each call overwrites the same Sheet.csv, so a preview or import sees the sheet written last.
    QString sheet(const std::string &bytes)
    {
        const QString path = folder.file(QStringLiteral("Sheet.csv"));
        writeBytes(path, bytes);
        return path;
    }

    // The import with the settings the preview found (or those given), answering `leaveOut`.
    SheetImportResult import(const QString &path, bool leaveOut,
                             std::optional<ImportSettings> settings = std::nullopt)
    {
        // The preview runs with automatic encoding even when settings are given; those then
        // replace what it found.
        const SheetPreview preview = previewSheet(path, csv::Encoding::Automatic, captions);
        EXPECT_TRUE(preview.ok());
        // Reset for each import, so the flag tells about the latest one only. It stays false when
        // the import has nothing to ask about.
        asked = false;
        return importSheet(path, target(), settings ? *settings : preview.settings, captions, {},
                           [&](const SheetImportResult &) {
                               asked = true;
                               return leaveOut;
                           });
    }

    // One fixed name for the whole fixture: a test that imports twice with success must remove the
    // first result, since an existing target is refused.
    QString target() const { return folder.file(QStringLiteral("Sheet.VTL")); }

    QStringList problemTexts(const SheetImportResult &result)
    {
        QStringList out;
        for (const ValueProblem &p : result.problems)
            out << p.describe();
        return out;
    }

    TestFolder folder;
    FieldCaptions captions;
    bool asked = false;
};

// Ten columns under everyday headings. The last, Colour, belongs to no field and raises no
// question, and neither does the closing row of commas: it is wholly empty and is skipped.
TEST_F(SpreadsheetImportTest, HeadedColumnsFillTheirFieldsBehindAHeaderRecord)
{
    const QString path = sheet("\xEF\xBB\xBF"
                               "Serial,Name,Vendor,Price,Value,Bought,Installed,Notes,Picture,"
                               "Colour\r\n"
                               "SN-1,Caf\xC3\xA9 Pro,Acme,\"1.234,50\",$10,3/14/2024,2024-01-02,"
                               "\"two\nlines\",pic.png,blue\r\n"
                               ",,,,,,,,,\r\n");
    const SheetImportResult result = import(path, false);
    ASSERT_TRUE(result.ok()) << qPrintable(result.message());
    EXPECT_FALSE(asked);
    // Counts the sheet's rows only; the file itself holds one record more, the header.
    EXPECT_EQ(result.conversion.records, 1);
    const std::vector<EntryRecord> records = recordsOf(target());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].isBlank(Field::TITLE)); // the hidden header record
    const EntryRecord &e = records[1];
    // The two UTF-8 bytes C3 A9 become the single Windows-1252 byte E9.
    EXPECT_EQ(e.text(Field::TITLE), "Caf\xE9 Pro");
    EXPECT_EQ(e.text(Field::MEDIA), "SN-1");
    EXPECT_EQ(e.text(Field::ARTIST), "Acme");
    // Amounts are held in hundredths. In "1.234,50" the last separator marks the decimals, giving
    // 1234.50 and so 123450; $10 gives 1000.
    EXPECT_EQ(e.decimal(Field::BUYPRICE), 123450);
    EXPECT_EQ(e.decimal(Field::VALUE), 1000);
    // 3/14/2024 can only be month first, as there is no month 14; the other date is in year-first
    // form.
    EXPECT_EQ(dateFromStandard(picture::dayFromField(e.raw(Field::LENDDATE))), QDate(2024, 3, 14));
    EXPECT_EQ(dateFromStandard(picture::dayFromField(e.raw(Field::COPYDATE))), QDate(2024, 1, 2));
    // The bare line feed inside the quoted cell is stored as CR LF.
    EXPECT_EQ(e.text(Field::CONTENTS), "two\r\nlines");
    EXPECT_EQ(e.text(Field::GRAPHICFILE), "pic.png");
    // The sheet has no key columns: the import composes both keys from title and supplier, each
    // leading with its own half.
    EXPECT_EQ(e.text(Field::TITLEKEY), "Caf\xE9 Pro (Acme)");
    EXPECT_EQ(e.text(Field::ARTISTKEY), "Acme (Caf\xE9 Pro)");
    EXPECT_EQ(e.byteValue(Field::DELETED), 0);
    EXPECT_GT(e.longValue(Field::CREATEDDATE), 0);
}

TEST_F(SpreadsheetImportTest, UnreadableValuesAreListedByLineAndColumnAndCancelWritesNothing)
{
    // The second row spans two lines: the faults after it are on lines 4 and 5.
    const QString path = sheet("Name,Price,Buy Date\n"
                               "Good,12.50,2024-01-02\n"
                               "\"Two\nlines\",1,\n"
                               "Bad,twelve,2024-02-30\n"
                               ",5,\n");
    SheetImportResult result = import(path, false);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.problemCount, 3);
    EXPECT_EQ(problemTexts(result),
              (QStringList{QStringLiteral("Line 5, column 2 \"twelve\": not an amount; left out"),
                           QStringLiteral("Line 5, column 3 \"2024-02-30\": not a date "
                                          "(yyyy-mm-dd, m/d/yyyy or d.m.yyyy); left out"),
                           QStringLiteral("Line 6, column 1: no Title; the row is left out")}));
    EXPECT_FALSE(QFile::exists(target()));
    // Hidden files are listed too, so a temporary left by the cancelled import would show.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Sheet.csv")});

    result = import(path, true);
    ASSERT_TRUE(result.ok()) << qPrintable(result.message());
    const std::vector<EntryRecord> records = recordsOf(target());
    // The header, Good, the two-line title and Bad. Only the row without a title is dropped; a bad
    // amount or date costs just that value, which stays 0 or blank.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].text(Field::TITLE), "Bad");
    EXPECT_EQ(records[3].decimal(Field::BUYPRICE), 0);
    EXPECT_TRUE(records[3].isBlank(Field::LENDDATE));
}

TEST_F(SpreadsheetImportTest, HostileCellsAreListedNeverStoredAsTheyAre)
{
    std::string bytes = "Name,Notes\n";
    // The length is passed because a plain literal would end at the NUL: three letters, the NUL
    // and five letters make 9.
    bytes += std::string("Nul\0Title", 9) + ",ok\n";      // a control character
    bytes += "Snow \xE2\x98\x83,ok\n";                    // no place in Windows-1252
    bytes += std::string(150, 'T') + ",ok\n";             // longer than a title
    bytes += "Big," + std::string(70 * 1024, 'n') + "\n"; // longer than any cell
    // 300 commas make 301 columns; the row is cut but keeps its title.
    bytes += "Wide" + std::string(300, ',') + "\n";       // more columns than read
    const SheetImportResult result = import(sheet(bytes), true);
    ASSERT_TRUE(result.ok()) << qPrintable(result.message());
    const QString all = problemTexts(result).join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Line 2, column 1")) &&
                all.contains(QStringLiteral("control character")))
        << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("Line 3, column 1 \"Snow \u2603\": holds \"\u2603\" "
                                            "(U+2603)")))
        << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("Line 4, column 1")) &&
                all.contains(QStringLiteral("longer than the 100 characters Title holds")))
        << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("Line 5: a cell or row too long; cut")))
        << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("Line 6: a cell or row too long; cut")))
        << qPrintable(all);

    const std::vector<EntryRecord> records = recordsOf(target());
    QStringList titles;
    // Starts at 1 to pass over the header record.
    for (std::size_t i = 1; i < records.size(); ++i)
        titles << QString::fromLatin1(records[i].text(Field::TITLE));
    // Rows whose title could not be read are left out; a long one is cut to the field.
    EXPECT_EQ(titles, (QStringList{QString(100, QLatin1Char('T')), QStringLiteral("Big"),
                                   QStringLiteral("Wide")}));
    // Index 2 is Big, after the header and the row of T's. Its 71680 characters end as the 3000
    // that the notes hold.
    EXPECT_EQ(records[2].text(Field::CONTENTS).size(), 3000u);
}

TEST_F(SpreadsheetImportTest, CharacterSetsAsTheCsvImportHasThem)
{
    // Windows-1252 bytes are no UTF-8: read as Windows-1252 unless told otherwise.
    const QString path = sheet("Name\nCaf\xE9\n");
    // E9 opens a three-byte sequence in UTF-8, but a line end follows it, so the sheet cannot be
    // UTF-8.
    EXPECT_FALSE(previewSheet(path, csv::Encoding::Automatic, captions).utf8);
    ASSERT_TRUE(import(path, false).ok());
    EXPECT_EQ(recordsOf(target()).at(1).text(Field::TITLE), "Caf\xE9");

    QFile::remove(target());
    // The settings carry the encoding from the preview into the import, where they win over the
    // automatic choice.
    ImportSettings utf8 = previewSheet(path, csv::Encoding::Utf8, captions).settings;
    const SheetImportResult result = import(path, false, utf8);
    // The only row is unreadable as UTF-8, so the question comes up and the answer false cancels.
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].reason,
              QStringLiteral("not UTF-8 text; the row is left out"));
}

TEST_F(SpreadsheetImportTest, NothingIsWrittenWithoutATitleColumnOrOverAnExistingCollection)
{
    const QString path = sheet("Vendor,Price\nAcme,5\n");
    // Answering yes to leaving things out does not help here: without a column for Title the
    // import refuses outright.
    SheetImportResult result = import(path, true);
    EXPECT_FALSE(result.refusal.isEmpty());
    EXPECT_FALSE(QFile::exists(target()));

    writeBytes(target(), "keep me");
    // The sheet is now a good one, so the existing target is the only thing left to stop the
    // import.
    writeBytes(path, "Name\nWord\n");
    result = import(path, true);
    EXPECT_EQ(result.conversion.outcome, ConversionResult::Outcome::TargetExists);
    EXPECT_EQ(readBytes(target()), "keep me");
}

TEST_F(SpreadsheetImportTest, ThePreviewFindsTheWidestRowAndWhetherDatesReadBothWays)
{
    SheetPreview preview = previewSheet(sheet("Word,3/4/2024\nPaint,5/6/2024,extra\n"),
                                        csv::Encoding::Automatic, captions);
    ASSERT_TRUE(preview.ok());
    EXPECT_FALSE(preview.settings.headingRow);
    EXPECT_EQ(preview.columnCount, 3);
    // Without a heading row there are no names to match, so all three columns start out
    // unassigned. The third exists only in the second row.
    EXPECT_EQ(preview.settings.map, (ColumnMap(3, kNoField)));
    // In 3/4 and 5/6 neither number is above 12, so both orders give real dates.
    EXPECT_TRUE(preview.dateOrderAmbiguous());

    preview =
        previewSheet(sheet("Word,3/4/2024\nPaint,25/6/2024\n"), csv::Encoding::Automatic, captions);
    // 25 cannot be a month, so that one date settles the order for the sheet, 3/4/2024 included.
    EXPECT_FALSE(preview.dateOrderAmbiguous());
    EXPECT_EQ(preview.settings.dateOrder, DateOrder::DayFirst);

    EXPECT_EQ(
        previewSheet(folder.file(QStringLiteral("none.csv")), csv::Encoding::Automatic, captions)
            .error.code,
        StoreCode::FileNotFound);
}

TEST_F(SpreadsheetImportTest, TheSettingsChosenComeBackForASheetOfTheSameColumnsOnly)
{
    // A settings file inside the test folder, so the test leaves the user's own settings alone.
    const QString settingsFile = folder.file(QStringLiteral("Vantrel.ini"));
    const SheetPreview first =
        previewSheet(sheet("Word,Acme,3/4/2024\n"), csv::Encoding::Automatic, captions);
    ImportSettings chosen = first.settings;
    // One entry for each of the three columns, in sheet order.
    chosen.map = {0, 2, 15};
    chosen.dateOrder = DateOrder::DayFirst;
    ASSERT_TRUE(rememberSettings(first, chosen, settingsFile));

    ImportSettings recalled;
    const SheetPreview same =
        previewSheet(sheet("Paint,Brush,5/6/2024\n"), csv::Encoding::Automatic, captions);
    // Other words but again three columns, so the choice returns. 5/6/2024 reads both ways, so the
    // day-first order below must come from the remembered settings.
    ASSERT_TRUE(recallSettings(same, recalled, settingsFile));
    EXPECT_EQ(recalled.map, chosen.map);
    EXPECT_EQ(recalled.dateOrder, DateOrder::DayFirst);
    EXPECT_FALSE(recalled.headingRow);

    const SheetPreview other =
        previewSheet(sheet("Paint,Brush\n"), csv::Encoding::Automatic, captions);
    // Two columns do not fit a map made for three, so nothing is recalled although the settings
    // file has an entry.
    EXPECT_FALSE(recallSettings(other, recalled, settingsFile));
}

} // namespace
