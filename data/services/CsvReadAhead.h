#pragma once

#include "data/record/EntryRecord.h"
#include "data/services/CsvFormat.h"
#include "platform/store/StoreRows.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

// The records of a comma-delimited file read on threads of their own, a few blocks ahead
// of the caller: the text is parsed on one while the records parsed before it are prepared on
// another and the ones before those are written. They come a block at a time in the file's
// order, each prepared, its values ready to bind (a writer binds a block's records with few
// statements); the status that ended the reading (End or ReadError) comes after the last of
// them, and stays. The reader, and the source it reads, belong to the reading thread until
// that status has been handed over or the read-ahead is stopped.

namespace vantrel::csv {

class ReadAhead {
public:
    using Prepare = std::function<void(EntryRecord &record)>;

    // Starts reading at once.
    ReadAhead(Reader &reader, Prepare prepare);
    ~ReadAhead(); // stops
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next records, at least one, and the values taken from each after it was prepared.
    struct Records {
        std::span<const EntryRecord> records;
        std::span<const store::RowValues> values;
    };
    // Record, with `records` the next ones (valid until the next call), or the status that
    // ended the file.
    Reader::Status next(Records &records);

    // Waits for the reading threads to end, asking them to stop first. Idempotent.
    void stop();

    // Records per block and blocks in hand: what the reading may run ahead.
    static constexpr std::size_t kBlockRecords = 64;
    static constexpr std::size_t kBlocks = 6;

private:
    struct Block {
        std::vector<EntryRecord> records = std::vector<EntryRecord>(kBlockRecords);
        std::vector<store::RowValues> values = std::vector<store::RowValues>(kBlockRecords);
        std::size_t count = 0;
        Reader::Status end = Reader::Status::Record; // End or ReadError after the records
    };

    void read();    // parses blocks
    void prepare(); // prepares the blocks parsed, in their order

    Reader &m_reader;
    Prepare m_prepare;
    std::array<Block, kBlocks> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Blocks parsed, prepared and given back, from the start: the ones between the first and
    // the last are in hand.
    std::uint64_t m_parsed = 0;
    std::uint64_t m_prepared = 0;
    std::uint64_t m_released = 0;
    bool m_stopping = false;
    // The caller's side: the block handed out last.
    const Block *m_current = nullptr;
    std::thread m_reading;
    std::thread m_preparing;
};

} // namespace vantrel::csv
