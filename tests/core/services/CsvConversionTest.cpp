/*
 * Runs whole conversions between collection files and CSV files in a temporary folder and checks
 * the bytes, the records and the result they leave. Collections are written straight from records,
 * converted, and read back with readCollection or a RecordFile, so both ends are seen
 * independently of the converter. The options give the tests their way in: progress and working
 * report how far a run is, and collectionOpened hands over the open file so that a store error can
 * be planted at a chosen record. Failed runs are also judged by the files left in the folder,
 * since they must not leave a partial target.
 */
#include "data/services/CsvConversion.h"

#include "data/record/CollectionKeys.h"
#include "data/record/StandardDate.h"
#include "data/services/CsvFormat.h"
#include "platform/store/RecordStore.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

using vantrel::testing::readCollection;

// An empty list makes a collection without even a header record.
void makeCollection(const QString &path, const std::vector<EntryRecord> &records)
{
    vantrel::testing::writeRecords(path, records);
}

// Gives the four stamps different values, so that swapped columns show: 4200, 80001 and 4300 are
// set here, and the created date is the 80000 that makeRecord supplies. The list strings come
// filled as well, which the export test relies on when it looks for "Acme (Word)".
EntryRecord entry(const char *title, const char *supplier = "")
{
    EntryRecord rec = vantrel::testing::makeRecord({title, supplier});
    rec.setLong(Field::CREATEDTIME, 4200);
    rec.setLong(Field::CHANGEDDATE, 80001);
    rec.setLong(Field::CHANGEDTIME, 4300);
    return rec;
}

// A collection as the program makes it: the header record, then three entries.
std::vector<EntryRecord> sampleCollection()
{
    // The header is a record without a title that carries nothing but its stamps.
    EntryRecord header;
    header.setLong(Field::CREATEDDATE, 79999);
    header.setLong(Field::CREATEDTIME, 100);
    header.setLong(Field::CHANGEDDATE, 79999);
    header.setLong(Field::CHANGEDTIME, 100);

    // Gathers what is hard to carry through CSV in one entry: quotes, a line break and a comma
    // inside texts, and a negative amount. Amounts are in hundredths, so 123450 is written as
    // 1234.50 and -300 as -3.00.
    EntryRecord quoted = entry("The \"Big\" Suite", "Acme");
    quoted.setText(Field::CONTENTS, "line one\r\nline two");
    quoted.setText(Field::SONGS, "Needs 64 MB, a mouse");
    quoted.setDecimal(Field::VALUE, 123450);
    quoted.setDecimal(Field::BUYPRICE, -300);
    quoted.setText(Field::LENDDATE, "72687");
    // GIVENTO is filled so that the tests can see it dropped by the export.
    quoted.setText(Field::GIVENTO, "never exported");
    quoted.setByte(Field::LISTBYSTARS, 3);

    // The mark does not keep a record out of a conversion; it travels along as a value of its own.
    EntryRecord superseded = entry("Word", "Acme");
    superseded.setByte(Field::DELETED, 1);

    return {header, quoted, superseded, entry("Excel")};
}

// Gives the records as a conversion carries them, without the text of GIVENTO. What comes back
// from a round trip is compared with this and not with the originals, which would differ in that
// field.
std::vector<EntryRecord> assigned(const std::vector<EntryRecord> &records)
{
    std::vector<EntryRecord> out(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSIGNRECORD(records[i], out[i]);
    return out;
}

class CsvConversion : public ::testing::Test {
protected:
    // One test sets a fixed clock, and the setting would otherwise reach into the tests that run
    // after it. The destructor runs also when an assertion has ended the test early.
    ~CsvConversion() override { setClock({}); }

    TestFolder folder;
};

} // namespace

TEST(CsvTargetName, ReplacesTheExtensionOfTheFileName)
{
    // Just the last dot of the file name itself counts. A dot in a folder name or at the very
    // start of the name begins no extension, so "/my.dir/List" and ".hidden" get one added, while
    // the bare dot of "List." is replaced.
    const std::pair<const char *, const char *> toCsv[] = {
        {"/home/u/my.files/List.vtl", "/home/u/my.files/List.CSV"},
        {"/data/List.VTL", "/data/List.CSV"},
        {"/data/List", "/data/List.CSV"},
        {"/my.dir/List", "/my.dir/List.CSV"},
        {"List.tar.vtl", "List.tar.CSV"},
        {"/data/.hidden", "/data/.hidden.CSV"},
        {"List.", "List.CSV"},
    };
    for (const auto &[source, target] : toCsv)
        EXPECT_EQ(csvTargetName(source).toStdString(), target) << source;

    // The same rule the other way round: "export" has no extension and gets one, and the leading
    // "./" is kept as it is.
    const std::pair<const char *, const char *> fromCsv[] = {
        {"./List.csv", "./List.VTL"},
        {"/home/u/my.files/List.csv", "/home/u/my.files/List.VTL"},
        {"export", "export.VTL"},
    };
    for (const auto &[source, target] : fromCsv)
        EXPECT_EQ(collectionTargetName(source).toStdString(), target) << source;
}

TEST_F(CsvConversion, EmptyFilesStayEmptyBothWays)
{
    const QString vtl = folder.file("Empty.vtl");
    makeCollection(vtl, {});
    // No record means no line at all, not a line of empty columns.
    const ConversionResult exported = convertToCsv(vtl, folder.file("Empty.CSV"));
    ASSERT_TRUE(exported.ok()) << exported.message().toStdString();
    EXPECT_EQ(exported.records, 0);
    EXPECT_EQ(readBytes(folder.file("Empty.CSV")), "");

    writeBytes(folder.file("None.csv"), "");
    const ConversionResult imported =
        convertFromCsv(folder.file("None.csv"), folder.file("None.VTL"));
    ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
    // A header is added in front of entries; with no rows there is nothing it would protect, so
    // the new collection stays empty too.
    EXPECT_FALSE(imported.headerAdded);
    EXPECT_TRUE(readCollection(folder.file("None.VTL")).empty());
}

TEST_F(CsvConversion, ExportWritesEveryRecordInFileOrder)
{
    const QString vtl = folder.file("List.vtl");
    const std::vector<EntryRecord> records = sampleCollection();
    makeCollection(vtl, records);

    std::vector<std::int64_t> progress;
    ConversionOptions options;
    // Progress is told after each record with the running count, and the header counts as one:
    // four records give 1, 2, 3, 4.
    options.progress = [&](std::int64_t n) { progress.push_back(n); };
    const ConversionResult result = convertToCsv(vtl, folder.file("List.CSV"), options);
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(result.records, 4);
    EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 2, 3, 4}));

    const std::string bytes = readBytes(folder.file("List.CSV"));
    // The expected text comes from the same line writer the export is built on, so this comparison
    // proves which records are written and in what order, not the format of a line.
    std::string expected;
    for (const EntryRecord &rec : assigned(records))
        csv::appendLine(rec, expected);
    EXPECT_EQ(bytes, expected);

    // Spot checks on the bytes themselves, independent of the writer.
    EXPECT_EQ(bytes.rfind("\"\",\"\",0.00,\"\",\"\",", 0), 0u) << "header first";
    // Columns follow the order of the record's fields. GIVENTO keeps its place as the fourth
    // column but goes out empty, so that the columns after it do not move.
    EXPECT_NE(bytes.find("\"The \"\"Big\"\" Suite\",\"72687\",-3.00,\"\",\"\","),
              std::string::npos);
    EXPECT_NE(bytes.find(",1234.50,"), std::string::npos);
    EXPECT_NE(bytes.find("\"line one\r\nline two\""), std::string::npos);
    EXPECT_NE(bytes.find("\"Word\",\"\",0.00,\"\",\"\",\"\",\"Acme\""), std::string::npos);
    EXPECT_NE(bytes.find(",\"\",1,80000,4200,80001,4300,\"Acme (Word)\""), std::string::npos)
        << "the superseded version is exported with its mark";
    EXPECT_EQ(bytes.find("never exported"), std::string::npos);
    // The last line is closed like the others, so further lines could be appended.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(CsvConversion, ExportThenImportGivesTheSameRecordsInTheSameOrder)
{
    std::vector<EntryRecord> records = sampleCollection();
    // Letters beyond ASCII, and notes that fill their field to the last byte.
    EntryRecord accented = entry("\xC4rger \x96 Zw\xF6lf", "M\xFCller");
    // The final byte is not a blank, so a text cut one byte short would be noticed and not pass
    // for padding.
    accented.setText(Field::CONTENTS, std::string(2999, 'n') + "\xE9");
    records.push_back(accented);
    makeCollection(folder.file("List.vtl"), records);
    ASSERT_TRUE(convertToCsv(folder.file("List.vtl"), folder.file("List.CSV")).ok());

    const ConversionResult result =
        convertFromCsv(folder.file("List.CSV"), folder.file("Back.vtl"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_FALSE(result.headerAdded) << "the exported header row is the header";
    // The header row, the three sample entries and the accented one.
    EXPECT_EQ(result.records, 5);
    // readCollection gives file order, so this also shows that the superseded version kept its
    // place among the others.
    EXPECT_EQ(readCollection(folder.file("Back.vtl")), assigned(records));

    // The keys are built: title order reads the entries by title.
    EntryRecord buffer;
    // The file puts each record it reads into buffer, which is declared first and therefore
    // outlives it.
    RecordFile file(buffer);
    file.setPath(folder.file("Back.vtl"));
    ASSERT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
    // From here next() walks in title order instead of file order.
    ASSERT_EQ(file.setKeyOrder(KeyId::TITLEKEYKEY), 0);
    std::vector<std::string> titles;
    while (file.next() == 0)
        titles.emplace_back(buffer.text(Field::TITLE));
    // Four titles for five records: the header, whose title is blank, does not come up in this
    // order, while the superseded Word does. The accented capital sorts as an A and so comes
    // before Excel.
    EXPECT_EQ(titles, (std::vector<std::string>{"\xC4rger \x96 Zw\xF6lf", "Excel",
                                                "The \"Big\" Suite", "Word"}));
}

// The keys of a new collection are built after its last record, which takes seconds for a
// large file: the import calls back now and then meanwhile, so that its window can repaint.
TEST_F(CsvConversion, ImportCallsBackWhileItsKeysAreBuilt)
{
    std::string bytes;
    // An empty record serves as the header row, so the file holds 3000 rows with 2999 entries
    // among them.
    csv::appendLine(EntryRecord(), bytes);
    for (int i = 1; i < 3000; ++i)
        csv::appendLine(entry(("Entry " + std::to_string(i)).c_str(), "Supplier"), bytes);
    writeBytes(folder.file("Many.csv"), bytes);

    std::int64_t written = 0;
    int calls = 0;
    int callsBeforeTheLastRecord = 0;
    ConversionOptions options;
    options.progress = [&written](std::int64_t count) { written = count; };
    options.working = [&] {
        ++calls;
        // progress has reported 3000 once the last record is in. A smaller number here means that
        // working was called while records were still being written.
        if (written != 3000)
            ++callsBeforeTheLastRecord;
    };
    const ConversionResult result =
        convertFromCsv(folder.file("Many.csv"), folder.file("Many.VTL"), options);
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    // More than one call is asked for, since a single one would leave the window unpainted for the
    // rest of the build.
    EXPECT_GT(calls, 1);
    EXPECT_EQ(callsBeforeTheLastRecord, 0) << "only while the keys are built";
    EXPECT_EQ(readCollection(folder.file("Many.VTL")).size(), 3000u);
}

TEST_F(CsvConversion, FileFromElsewhereGetsAHeaderSoNoEntryIsHidden)
{
    // Fixes the stamps the added header will get, so that it can be compared as a whole record.
    setClock([] { return QDateTime(QDate(2000, 1, 1), QTime(10, 30, 0)); });
    // LF line ends, a row with only a title, a quoted decimal, a bare one.
    writeBytes(folder.file("Sheet.csv"), "\"Word\",,\"12.50\"\nExcel,,12.50,,,Office\n\"Only\"\n");
    const ConversionResult result =
        convertFromCsv(folder.file("Sheet.csv"), folder.file("Sheet.VTL"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_TRUE(result.headerAdded);
    // records counts the rows of the text, not the header put in front of them: three rows give 3
    // here and four records in the collection.
    EXPECT_EQ(result.records, 3);

    const std::vector<EntryRecord> records = readCollection(folder.file("Sheet.VTL"));
    ASSERT_EQ(records.size(), 4u);
    EntryRecord header;
    header.setLong(Field::CREATEDDATE, 72687);
    // Half past ten is 3600000 + 180000 hundredths, plus the one that sets midnight apart from no
    // time: 3780001.
    header.setLong(Field::CREATEDTIME, 10 * 360000 + 30 * 6000 + 1);
    header.setLong(Field::CHANGEDDATE, 72687);
    header.setLong(Field::CHANGEDTIME, 10 * 360000 + 30 * 6000 + 1);
    EXPECT_EQ(records[0], header);
    EXPECT_EQ(records[1].text(Field::TITLE), "Word");
    EXPECT_EQ(records[1].decimal(Field::BUYPRICE), 0) << "a quoted decimal reads as 0";
    EXPECT_EQ(records[2].text(Field::TITLE), "Excel");
    EXPECT_EQ(records[2].decimal(Field::BUYPRICE), 1250);
    EXPECT_EQ(records[2].text(Field::CATEGORY), "Office");
    // Comparing the whole record shows that columns missing from a short row stay blank or zero,
    // and that no stamps are made up for an entry that came without them.
    EntryRecord onlyTitle;
    onlyTitle.setText(Field::TITLE, "Only");
    onlyTitle.setText(Field::TITLEKEY, "Only ()"); // the list string, as a save gives it
    EXPECT_EQ(records[3], onlyTitle);
}

// Without the program's key columns, the entries would show as blank lines in the list: the
// import derives the list strings left blank, and keeps those the file gives.
TEST_F(CsvConversion, ImportDerivesListStringsLeftBlankAndKeepsThoseGiven)
{
    // Supplier in column 7, ARTISTKEY in 26, TITLEKEY in 27.
    const std::string rows = std::string("\"\"\r\n") + // the header
                             "Word,,,,,,Acme\r\n" +    // both derived
                             "Given,,,,,,Maker" + std::string(20, ',') + "Own text\r\n" +
                             ",,,,,Ghost\r\n"; // no title: nothing derived
    writeBytes(folder.file("Keys.csv"), rows.c_str());
    const ConversionResult result =
        convertFromCsv(folder.file("Keys.csv"), folder.file("Keys.VTL"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    const std::vector<EntryRecord> records = readCollection(folder.file("Keys.VTL"));
    ASSERT_EQ(records.size(), 4u);
    // The header has no title, so it gets no list strings either and stays a header.
    EXPECT_EQ(records[0].text(Field::TITLEKEY), "");
    EXPECT_EQ(records[1].text(Field::TITLEKEY), "Word (Acme)");
    EXPECT_EQ(records[1].text(Field::ARTISTKEY), "Acme (Word)");
    // Maker stands in column 7, and the 20 commas after it lead to column 27, which is TITLEKEY.
    // Column 26 on the way stays empty, so that string is derived while the given one is kept: the
    // two are treated separately.
    EXPECT_EQ(records[2].text(Field::TITLEKEY), "Own text");
    EXPECT_EQ(records[2].text(Field::ARTISTKEY), "Maker (Given)");
    EXPECT_EQ(records[3].text(Field::TITLEKEY), "");
    EXPECT_EQ(records[3].text(Field::ARTISTKEY), "");
}

TEST_F(CsvConversion, TruncatedAndBinaryFilesImportWhatTheyHold)
{
    const std::vector<EntryRecord> records = sampleCollection();
    makeCollection(folder.file("List.vtl"), records);
    ASSERT_TRUE(convertToCsv(folder.file("List.vtl"), folder.file("List.CSV")).ok());
    std::string bytes = readBytes(folder.file("List.CSV"));
    // Ends the text after "line", with the quote still open and the later columns gone.
    bytes.resize(bytes.find("line two") + 4); // cut inside the quoted note
    writeBytes(folder.file("Cut.csv"), bytes);
    const ConversionResult cut = convertFromCsv(folder.file("Cut.csv"), folder.file("Cut.VTL"));
    ASSERT_TRUE(cut.ok()) << cut.message().toStdString();
    const std::vector<EntryRecord> got = readCollection(folder.file("Cut.VTL"));
    // The end of the text closes the open quote, so the broken row still becomes an entry; the
    // rows behind it are simply not there.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], records[0]);
    EXPECT_EQ(got[1].text(Field::TITLE), records[1].text(Field::TITLE));
    EXPECT_EQ(got[1].text(Field::CONTENTS), "line one\r\nline");

    std::string binary;
    // Computed, not random, so a failure can be repeated. 7919 * i alone would repeat after 256
    // bytes, and i / 13 shifts the pattern along. The product stays below 160 million and so fits
    // an int.
    for (int i = 0; i < 20000; ++i)
        binary.push_back(static_cast<char>((i * 7919 + i / 13) & 0xFF));
    writeBytes(folder.file("Noise.csv"), binary);
    const ConversionResult noise =
        convertFromCsv(folder.file("Noise.csv"), folder.file("Noise.VTL"));
    ASSERT_TRUE(noise.ok()) << noise.message().toStdString();
    const std::vector<EntryRecord> rows = csv::parseAll(binary);
    // The parser is run over the same bytes to learn how many rows the noise makes, since that
    // cannot be read off the formula.
    EXPECT_EQ(noise.records, static_cast<std::int64_t>(rows.size()));
    const std::vector<EntryRecord> stored = readCollection(folder.file("Noise.VTL"));
    // Whether the first row passes for a header depends on the noise too, so the result is asked
    // instead of assuming one case.
    ASSERT_EQ(stored.size(), rows.size() + (noise.headerAdded ? 1 : 0));
    // Brings the parsed row into the form an import stores: first the fields that are carried
    // over, then the list strings that are derived from them.
    EntryRecord imported = assigned({rows.back()}).front();
    deriveBlankListKeys(imported); // the one thing the import adds
    EXPECT_EQ(stored.back(), imported) << "bytes pass through unchanged";
}

TEST_F(CsvConversion, AnExistingTargetIsKeptUnlessReplacing)
{
    makeCollection(folder.file("List.vtl"), sampleCollection());
    // Text that no export would write, so a target that was touched cannot go unnoticed.
    writeBytes(folder.file("List.CSV"), "precious");
    ConversionResult result = convertToCsv(folder.file("List.vtl"), folder.file("List.CSV"));
    EXPECT_EQ(result.outcome, ConversionResult::Outcome::TargetExists);
    EXPECT_EQ(readBytes(folder.file("List.CSV")), "precious");

    ConversionOptions replace;
    replace.replaceExisting = true;
    result = convertToCsv(folder.file("List.vtl"), folder.file("List.CSV"), replace);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(csv::parseAll(readBytes(folder.file("List.CSV"))).size(), 4u);

    writeBytes(folder.file("In.csv"), "\"A\"\r\n");
    const std::vector<EntryRecord> kept = {entry("Kept")};
    // The collection there holds one record and the import would make two, so a glance at the
    // records tells which of them is in place.
    makeCollection(folder.file("In.VTL"), kept);
    result = convertFromCsv(folder.file("In.csv"), folder.file("In.VTL"));
    EXPECT_EQ(result.outcome, ConversionResult::Outcome::TargetExists);
    EXPECT_EQ(readCollection(folder.file("In.VTL")), kept);
    result = convertFromCsv(folder.file("In.csv"), folder.file("In.VTL"), replace);
    ASSERT_TRUE(result.ok());
    // The row has a title, so a header was added before it.
    EXPECT_EQ(readCollection(folder.file("In.VTL")).size(), 2u);

    // A collection open in this program (the main window's) is not replaced under it.
    {
        // The block closes with the end of this file object, before the same path is used again
        // below.
        EntryRecord buffer;
        RecordFile current(buffer);
        current.setPath(folder.file("In.VTL"));
        ASSERT_EQ(current.open(), 0);
        result = convertFromCsv(folder.file("In.csv"), folder.file("In.VTL"), replace);
        EXPECT_EQ(result.error.code, StoreCode::FileAlreadyOpen);
        EXPECT_EQ(result.message(), "Error: File Already Open\n" +
                                        QDir::toNativeSeparators(folder.file("In.VTL")) +
                                        " could not be written.");
        // Replacing was allowed, yet the open collection still has both its records.
        EXPECT_EQ(current.recordCount(), 2);
    }

    // A target that is the source itself is refused even when replacing.
    result = convertFromCsv(folder.file("In.VTL"), folder.file("./In.VTL"), replace);
    // The two paths are spelled differently, so comparing them as text would not be enough. Going
    // on would have replaced the very file that was to be read.
    EXPECT_EQ(result.outcome, ConversionResult::Outcome::SameFile);
    EXPECT_EQ(readCollection(folder.file("In.VTL")).size(), 2u);
}

TEST_F(CsvConversion, FailedImportLeavesNoFileAndSaysWhichRecord)
{
    std::string bytes;
    // The first of these rows has a title, so the import will put a header in front of the five.
    for (int i = 0; i < 5; ++i)
        csv::appendLine(entry("E"), bytes);
    writeBytes(folder.file("Five.csv"), bytes);
    makeCollection(folder.file("Five.VTL"), {entry("Old")});

    ConversionOptions options;
    options.replaceExisting = true;
    options.collectionOpened = [](RecordFile &file) {
        // Lets three appends succeed and fails the fourth. With the header going in first, the
        // fourth append is the third row of the text.
        file.failNext(StoreOp::Append, StoreCode::RecordLimit, 3);
    };
    const ConversionResult result =
        convertFromCsv(folder.file("Five.csv"), folder.file("Five.VTL"), options);
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Failed);
    EXPECT_EQ(result.error.code, StoreCode::RecordLimit);
    EXPECT_EQ(result.failedRecord, 3) << "the header and two entries went in first";
    EXPECT_EQ(result.message().section('\n', 0, 0).toStdString(), "Error: Record Limit Exceeded");
    EXPECT_TRUE(result.message().contains(QStringLiteral("Record 3 ")));

    // Replacing was asked for, but the old collection may go only once the new one is complete.
    EXPECT_EQ(readCollection(folder.file("Five.VTL")).size(), 1u) << "the old collection stays";
    QStringList left = QDir(folder.path()).entryList(QDir::Files);
    // The order is fixed by sorting on character codes, in which the capital V comes before the
    // small c. A leftover under another name would show up in the list.
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), "Five.VTL Five.csv");
}

// Far into a file larger than the text read ahead of the writes: a failed write is told at
// its own record, after exactly the records before it, and a character the collection cannot
// hold at its own line; either way nothing is written.
TEST_F(CsvConversion, AFailureFarIntoALargeImportIsToldWhereItHappenedWithNothingWritten)
{
    constexpr int kEntries = 1000;
    // These three bytes mark the text as UTF-8, which is what makes the character inserted further
    // down readable as one that has no place in Windows-1252.
    std::string bytes = "\xEF\xBB\xBF";
    csv::appendLine(EntryRecord(), bytes); // a header, so record n is entry n - 1
    for (int i = 1; i < kEntries; ++i)
        csv::appendLine(entry(("Entry " + std::to_string(i)).c_str()), bytes);
    writeBytes(folder.file("Big.csv"), bytes);
    std::string unencodable = bytes;
    const std::string late = "\"Entry 900\"";
    // late ends with the closing quote, so going back by one puts the character inside the title.
    // The bytes are UTF-8 for U+2603.
    unencodable.insert(unencodable.find(late) + late.size() - 1, " \xE2\x98\x83");
    writeBytes(folder.file("Snow.csv"), unencodable);

    std::int64_t progressed = 0;
    ConversionOptions options;
    options.progress = [&progressed](std::int64_t written) { progressed = written; };
    options.collectionOpened = [](RecordFile &file) {
        // 699 appends succeed and the 700th fails. This text brings its own header row, so appends
        // and rows keep step and the error belongs to record 700.
        file.failNext(StoreOp::Append, StoreCode::FileSystemError, 699);
    };
    ConversionResult result =
        convertFromCsv(folder.file("Big.csv"), folder.file("Big.VTL"), options);
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Failed);
    EXPECT_EQ(result.failedRecord, 700);
    EXPECT_EQ(result.records, 699);
    // Progress stops at the last record written; rows that had been read ahead are not reported.
    EXPECT_EQ(progressed, 699);

    // Both are reset so that the second run can fail for no other reason than the character, and
    // no count is left over from the first.
    progressed = 0;
    options.collectionOpened = {};
    result = convertFromCsv(folder.file("Snow.csv"), folder.file("Snow.VTL"), options);
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Unencodable);
    EXPECT_EQ(result.encodingFault.line, 901);
    // An upper limit and not an exact count: text is read ahead of the writes, so the fault may be
    // met before the 900 rows in front of it are stored.
    EXPECT_LE(progressed, 900);

    // Hidden files are listed as well, so a working file left behind under a dotted name would be
    // found.
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), "Big.csv Snow.csv");

    // The same file without the fault: every record, in order.
    result = convertFromCsv(folder.file("Big.csv"), folder.file("Big.VTL"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    const std::vector<EntryRecord> stored = readCollection(folder.file("Big.VTL"));
    // The header row of the text takes place 0, so entry i is found at index i.
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kEntries));
    for (int i = 1; i < kEntries; ++i)
        ASSERT_EQ(stored[static_cast<std::size_t>(i)].text(Field::TITLE),
                  "Entry " + std::to_string(i));
}

TEST_F(CsvConversion, FailedExportLeavesNoFile)
{
    makeCollection(folder.file("List.vtl"), sampleCollection());
    ConversionOptions options;
    options.collectionOpened = [](RecordFile &file) {
        // Two reads succeed and the third fails, so the error comes after part of the text has
        // been produced.
        file.failNext(StoreOp::Next, StoreCode::FileSystemError, 2);
    };
    const ConversionResult result =
        convertToCsv(folder.file("List.vtl"), folder.file("List.CSV"), options);
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Failed);
    EXPECT_EQ(result.failedRecord, 3);
    // The half-finished CSV file is gone, and the source is still there.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"List.vtl"});
}

TEST_F(CsvConversion, MissingSourceIsTheStoresFileNotFound)
{
    ConversionResult result = convertFromCsv(folder.file("Nope.csv"), folder.file("Nope.VTL"));
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Failed);
    EXPECT_EQ(result.error.code, StoreCode::FileNotFound);
    // The message is the store's error alone, with no line about a record, since none was reached.
    EXPECT_EQ(result.message().toStdString(), "Error: File Not Found");

    result = convertToCsv(folder.file("Nope.vtl"), folder.file("Nope.CSV"));
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::Failed);
    EXPECT_EQ(result.error.code, StoreCode::FileNotFound);
    // The missing source is noticed without leaving an empty target behind, in either direction.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}
