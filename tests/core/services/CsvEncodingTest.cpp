/*
 * Checks how CSV text moves between UTF-8 and the Windows-1252 bytes that records hold. The
 * decoder tests feed bytes from memory through csv::Utf8Decoder and look at its output and its
 * fault. The fixture tests write a CSV file into a temporary folder, convert it to a record file,
 * then read the titles back through a RecordFile or export the file again and compare bytes. Two
 * plain tests at the end cover the encoding names and the list of recent collections.
 */
#include "data/services/CsvEncoding.h"

#include "data/services/CsvConversion.h"
#include "data/services/RecentCollections.h"
#include "platform/store/RecordStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Titles of every record in file order, as Windows-1252 bytes without trailing blanks.
std::vector<std::string> titles(const QString &path)
{
    std::vector<std::string> out;
    // RecordFile is bound to this record: each next() that returns 0 leaves the row here, so the
    // title has to be copied out before the following call.
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    EXPECT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
    EXPECT_EQ(file.setFileOrder(), 0);
    while (file.next() == 0) {
        std::string title(buffer.raw(Field::TITLE));
        // For a title of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // erase empties the string. That is how a blank header record comes out as "".
        title.erase(title.find_last_not_of(' ') + 1);
        out.push_back(title);
    }
    return out;
}

// Reads `bytes` through the decoder in blocks of `blockSize`, `capacity` bytes a call.
std::pair<std::string, csv::EncodingFault> decodeAll(const std::string &bytes,
                                                     std::size_t blockSize, std::size_t capacity)
{
    std::size_t at = 0;
    csv::Utf8Decoder decoder(
        [&](char *buffer, std::size_t n) -> std::ptrdiff_t {
            const std::size_t take = std::min(n, bytes.size() - at);
            std::copy_n(bytes.data() + at, take, buffer);
            at += take;
            return static_cast<std::ptrdiff_t>(take);
        },
        blockSize);
    std::string out;
    std::vector<char> buffer(capacity);
    for (;;) {
        const std::ptrdiff_t n = decoder.read(buffer.data(), buffer.size());
        // Both the end of the input and a bad character stop the loop; only fault() tells them
        // apart afterwards.
        if (n <= 0)
            break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return {out, decoder.fault()};
}

class CsvEncoding : public ::testing::Test {
protected:
    TestFolder folder;
};

} // namespace

TEST(Utf8Decoder, GivesWindows1252BytesWhateverTheBlocksCut)
{
    // "Café – €5" and a second line: two-byte, three-byte forms and a line end.
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC"
                             "5\r\nZ";
    // The literal breaks before the 5 because a hex escape takes in all hex digits that follow:
    // \x805 would be read as a single escape.
    const std::string expected = "Caf\xE9 \x96 \x80"
                                 "5\r\nZ";
    // The first four input bytes are C, a, f and \xC3, so a block of 4 parts the two bytes of é,
    // while 64 has room for all 17 bytes at once. A capacity of 1 makes the decoder hand out the
    // result byte by byte.
    for (std::size_t block : {4, 5, 6, 7, 64})
        for (std::size_t capacity : {1, 3, 100}) {
            const auto [out, fault] = decodeAll(utf8, block, capacity);
            EXPECT_EQ(out, expected) << block << "/" << capacity;
            EXPECT_FALSE(fault.found());
        }
}

TEST(Utf8Decoder, StopsAtTheFirstCharacterWindows1252CannotHoldOrBadBytes)
{
    struct Case {
        const char *name;
        std::string bytes;
        // Both count from 1, and a column is a character, not a byte: two é take four bytes, yet
        // the character after them is in column 3.
        std::int64_t line, column;
        // 0 where the bytes form no valid character, so there is no code point to report.
        char32_t character;
    };
    const Case cases[] = {
        {"snowman on line 2", "ab\r\nx\xE2\x98\x83y", 2, 2, 0x2603},
        {"four-byte form", "\xF0\x9F\x98\x80", 1, 1, 0x1F600},
        {"columns count characters", "\xC3\xA9\xC3\xA9\xC4\x80", 1, 3, 0x100},
        {"a stray continuation byte", "ok\x80", 1, 3, 0},
        {"a form cut by the end of the file", "ok\xE2\x82", 1, 3, 0},
        {"an overlong form", "\xC0\xAF", 1, 1, 0},
    };
    for (const Case &c : cases) {
        // "ok\xE2\x82" exactly fills a block of 4, so the decoder learns only from the next, empty
        // read that the form is never finished.
        const auto [out, fault] = decodeAll(c.bytes, 4, 100);
        EXPECT_TRUE(fault.found()) << c.name;
        EXPECT_EQ(fault.line, c.line) << c.name;
        EXPECT_EQ(fault.column, c.column) << c.name;
        EXPECT_EQ(fault.character, c.character) << c.name;
    }
    EXPECT_EQ(decodeAll("x\xE2\x98\x83", 4, 100).second.describe().toStdString(),
              "Line 1, column 2 holds \"\xE2\x98\x83\" (U+2603), which Windows-1252 text "
              "cannot hold.");
}

TEST_F(CsvEncoding, AFileWithAByteOrderMarkIsReadAsUtf8WithoutTheMark)
{
    const QString csvPath = folder.file("Sheet.csv");
    writeBytes(csvPath, "\xEF\xBB\xBF\"Caf\xC3\xA9\"\r\n\"Na\xC3\xAFve \xE2\x82\xAC\"\r\n");
    // No encoding is given, so the mark alone has to bring about the UTF-8 reading.
    const ConversionResult result = convertFromCsv(csvPath, folder.file("Sheet.VTL"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    // The first row is an entry, so a blank header goes before it: the mark is in no title.
    EXPECT_EQ(titles(folder.file("Sheet.VTL")),
              (std::vector<std::string>{"", "Caf\xE9", "Na\xEFve \x80"}));
}

TEST_F(CsvEncoding, TheEncodingCanBeGivenWhateverTheFileStartsWith)
{
    const QString csvPath = folder.file("Plain.csv");
    // The first row has an empty title and serves as the header record, so the entry is at index 1
    // of the titles.
    writeBytes(csvPath, "\"\"\r\n\"Caf\xC3\xA9\"\r\n");
    ConversionOptions options;
    options.encoding = csv::Encoding::Utf8;
    ASSERT_TRUE(convertFromCsv(csvPath, folder.file("Utf8.VTL"), options).ok());
    EXPECT_EQ(titles(folder.file("Utf8.VTL"))[1], "Caf\xE9");

    // Told Windows-1252, the same bytes are two characters each, as they stand.
    options.encoding = csv::Encoding::Windows1252;
    ASSERT_TRUE(convertFromCsv(csvPath, folder.file("Ansi.VTL"), options).ok());
    EXPECT_EQ(titles(folder.file("Ansi.VTL"))[1], "Caf\xC3\xA9");
}

TEST_F(CsvEncoding, ACharacterWindows1252CannotHoldStopsTheImportWithNothingWritten)
{
    const QString csvPath = folder.file("Sheet.csv");
    writeBytes(csvPath, "\xEF\xBB\xBF\"\"\r\n\"Fine\"\r\n\"Snow \xE2\x98\x83\"\r\n");
    const QString target = folder.file("Sheet.VTL");

    ConversionResult result = convertFromCsv(csvPath, target);
    EXPECT_EQ(result.outcome, ConversionResult::Outcome::Unencodable);
    EXPECT_EQ(result.encodingFault.line, 3);
    // The opening quote counts as column 1 and "Snow " fills 2 to 6, which puts the snowman in 7.
    EXPECT_EQ(result.encodingFault.column, 7);
    EXPECT_NE(result.message().indexOf(QStringLiteral("Line 3, column 7")), -1)
        << result.message().toStdString();
    EXPECT_FALSE(QFile::exists(target));
    // Hidden files are listed too, so a temporary file left behind would also show up.
    EXPECT_EQ(QDir(folder.file(".")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Sheet.csv")}));

    // An existing target stays as it was, even when replacing was allowed.
    writeBytes(target, "precious");
    ConversionOptions replace;
    replace.replaceExisting = true;
    result = convertFromCsv(csvPath, target, replace);
    EXPECT_EQ(result.outcome, ConversionResult::Outcome::Unencodable);
    EXPECT_EQ(readBytes(target), "precious");
}

TEST_F(CsvEncoding, Utf8ExportStartsWithTheMarkAndReadsBackToTheSameRecords)
{
    const QString csvPath = folder.file("In.csv");
    writeBytes(csvPath, "\"\"\r\n\"Caf\xE9 \x80\"\r\n");
    ASSERT_TRUE(convertFromCsv(csvPath, folder.file("In.VTL")).ok());

    ConversionOptions utf8;
    utf8.encoding = csv::Encoding::Utf8;
    ASSERT_TRUE(convertToCsv(folder.file("In.VTL"), folder.file("Out.csv"), utf8).ok());
    const std::string written = readBytes(folder.file("Out.csv"));
    EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(written.find("\"Caf\xC3\xA9 \xE2\x82\xAC\""), std::string::npos);

    ASSERT_TRUE(convertFromCsv(folder.file("Out.csv"), folder.file("Back.VTL")).ok());
    EXPECT_EQ(titles(folder.file("Back.VTL")), titles(folder.file("In.VTL")));

    // The default stays Windows-1252, byte for byte.
    ASSERT_TRUE(convertToCsv(folder.file("In.VTL"), folder.file("Ansi.csv")).ok());
    EXPECT_EQ(readBytes(folder.file("Ansi.csv")).substr(0, 2), "\"\"");
    EXPECT_NE(readBytes(folder.file("Ansi.csv")).find("\"Caf\xE9 \x80\""), std::string::npos);
}

TEST(CsvEncodingName, NamesAsTheCommandLineGivesThem)
{
    csv::Encoding e = csv::Encoding::Automatic;
    EXPECT_TRUE(csv::parseEncoding(QStringLiteral("UTF-8"), e));
    EXPECT_EQ(e, csv::Encoding::Utf8);
    EXPECT_TRUE(csv::parseEncoding(QStringLiteral("windows-1252"), e));
    EXPECT_EQ(e, csv::Encoding::Windows1252);
    EXPECT_FALSE(csv::parseEncoding(QStringLiteral("latin9"), e));
}

TEST(RecentCollectionsList, KeepsTheLastEightNewestFirstInTheSettingsFile)
{
    TestFolder folder;
    const QString ini = folder.file("Vantrel.ini");
    RecentCollections recent(ini);
    for (int i = 1; i <= 10; ++i)
        recent.add(folder.file(QStringLiteral("C%1.vtl").arg(i)));
    recent.add(folder.file("C5.vtl")); // opened again: to the front, not twice
    QStringList expected;
    // Ten adds leave 10 down to 3. Adding C5 again moves it without lengthening the list, so C3 is
    // not pushed out.
    for (int i : {5, 10, 9, 8, 7, 6, 4, 3})
        expected << folder.file(QStringLiteral("C%1.vtl").arg(i));
    EXPECT_EQ(recent.paths(), expected);
    // A second object on the same file sees the list, so add() has already stored it while the
    // first object is still alive.
    EXPECT_EQ(RecentCollections(ini).paths(), expected);

    recent.remove(folder.file("C9.vtl"));
    expected.removeAll(folder.file("C9.vtl"));
    EXPECT_EQ(RecentCollections(ini).paths(), expected);
}
