#include "data/services/CsvReadAhead.h"

#include "data/services/CsvFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vantrel;
using csv::ReadAhead;
using csv::Reader;

namespace {

// More records than the read-ahead holds, so that its blocks are filled and given back
// several times over; the last block is a part one.
constexpr int kManyRecords =
    static_cast<int>(ReadAhead::kBlocks * ReadAhead::kBlockRecords) * 3 + 5;

std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        EntryRecord row;
        row.setText(Field::TITLE, "Entry " + std::to_string(i));
        row.setText(Field::CONTENTS, std::string(static_cast<std::size_t>(i % 50), 'n'));
        csv::appendLine(row, text);
    }
    return text;
}

// The bytes of `text` in small pieces, failing once `failAt` bytes are given (never, for -1).
Reader::Source pieces(const std::string &text, std::ptrdiff_t failAt = -1)
{
    auto at = std::make_shared<std::size_t>(0);
    return [&text, at, failAt](char *buffer, std::size_t capacity) -> std::ptrdiff_t {
        if (failAt >= 0 && *at >= static_cast<std::size_t>(failAt))
            return -1;
        const std::size_t n = std::min({capacity, text.size() - *at, std::size_t(97)});
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return static_cast<std::ptrdiff_t>(n);
    };
}

struct Outcome {
    std::vector<std::string> titles;
    Reader::Status end = Reader::Status::Record;
};

// What the reader alone gives, each record prepared as the read-ahead prepares it.
Outcome direct(Reader &reader)
{
    Outcome out;
    EntryRecord row;
    while ((out.end = reader.next(row)) == Reader::Status::Record) {
        row.setText(Field::SONGS, "prepared");
        out.titles.emplace_back(row.text(Field::TITLE));
    }
    return out;
}

Outcome throughReadAhead(Reader &reader)
{
    Outcome out;
    ReadAhead ahead(reader, [](EntryRecord &row) { row.setText(Field::SONGS, "prepared"); });
    ReadAhead::Records block;
    while ((out.end = ahead.next(block)) == Reader::Status::Record) {
        EXPECT_FALSE(block.records.empty());
        EXPECT_EQ(block.values.size(), block.records.size());
        for (const EntryRecord &row : block.records) {
            EXPECT_EQ(row.text(Field::SONGS), "prepared") << "prepared on the reading thread";
            out.titles.emplace_back(row.text(Field::TITLE));
        }
    }
    // The end stays.
    EXPECT_EQ(ahead.next(block), out.end);
    return out;
}

} // namespace

// The same records in the same order, and the same ending, as the reader alone: at the end
// of the text, at a read error in the middle (records before it delivered, none after), and
// for an empty file.
TEST(CsvReadAhead, GivesWhatTheReaderGivesInItsOrderAndEndsAsItEnds)
{
    const std::string many = lines(kManyRecords);
    const std::string empty;
    struct Case {
        const char *name;
        const std::string &text;
        std::ptrdiff_t failAt;
        Reader::Status end;
    };
    const Case cases[] = {
        {"whole file", many, -1, Reader::Status::End},
        {"read error in the middle", many, static_cast<std::ptrdiff_t>(many.size() * 2 / 3),
         Reader::Status::ReadError},
        {"read error at once", many, 0, Reader::Status::ReadError},
        {"empty file", empty, -1, Reader::Status::End},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reader alone(pieces(c.text, c.failAt), 256);
        const Outcome expected = direct(alone);
        Reader reader(pieces(c.text, c.failAt), 256);
        const Outcome got = throughReadAhead(reader);
        EXPECT_EQ(got.end, c.end);
        EXPECT_EQ(got.end, expected.end);
        EXPECT_EQ(got.titles, expected.titles);
    }
    Reader alone(pieces(many), 256);
    const Outcome all = direct(alone);
    ASSERT_EQ(all.titles.size(), static_cast<std::size_t>(kManyRecords));
    EXPECT_EQ(all.titles.back(), "Entry " + std::to_string(kManyRecords - 1));
}

// A caller that stops early (a write failed) ends the reading thread, which is then
// waiting for blocks to be given back or still reading: neither hangs.
TEST(CsvReadAhead, StopsWhenTheCallerGivesUpEarly)
{
    const std::string many = lines(kManyRecords);
    for (int taken : {0, 1, 2}) {
        SCOPED_TRACE(taken);
        Reader reader(pieces(many), 256);
        ReadAhead ahead(reader, {});
        ReadAhead::Records block;
        std::size_t first = 0;
        for (int i = 0; i < taken; ++i) {
            ASSERT_EQ(ahead.next(block), Reader::Status::Record);
            EXPECT_EQ(block.records.front().text(Field::TITLE), "Entry " + std::to_string(first));
            first += block.records.size();
        }
        ahead.stop();
        ahead.stop(); // and again, as the destructor does
    }
}

// Many read-aheads at once, more than there are cores, each over a text of just more blocks
// than it holds: the threads are cut off at every point of the hand-over, the block given
// back last is filled anew at once with the text's end, and every record still arrives.
TEST(CsvReadAhead, EveryRecordArrivesWhileTheThreadsAreCutOffAnywhere)
{
    const int records = static_cast<int>((ReadAhead::kBlocks + 1) * ReadAhead::kBlockRecords);
    const std::string text = lines(records);
    std::atomic<int> incomplete{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 24; ++t) {
        readers.emplace_back([&] {
            for (int round = 0; round < 60; ++round) {
                Reader reader(pieces(text), 4096);
                ReadAhead ahead(reader, {});
                ReadAhead::Records block;
                int got = 0;
                while (ahead.next(block) == Reader::Status::Record)
                    got += static_cast<int>(block.records.size());
                if (got != records)
                    ++incomplete;
            }
        });
    }
    for (std::thread &t : readers)
        t.join();
    EXPECT_EQ(incomplete.load(), 0);
}
