#pragma once

#include "data/record/EntryRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The comma-delimited dialect of the converters. One record per line, the 31
// fields in stored order; text always quoted with inner quotes doubled, numbers
// bare. Bytes are Windows-1252 and pass through unchanged. Reading is lenient in
// the ways files from spreadsheets need: missing or extra columns, leading
// blanks, lines ending in LF alone, a Ctrl-Z end-of-file mark.

namespace vantrel::csv {

inline constexpr int kColumnCount = kFieldCount;

// Appends the record as one line ending in CR LF. Decimals are plain numbers with two
// places ("1234.50", "-3.00"), whole numbers plain digits.
void appendLine(const EntryRecord &rec, std::string &out);

// Reads records from bytes in memory or from a source that fills a buffer.
class Reader {
public:
    // Fills up to `capacity` bytes; returns how many, 0 at the end, negative on a read error.
    using Source = std::function<std::ptrdiff_t(char *buffer, std::size_t capacity)>;

    enum class Status { Record, End, ReadError };

    explicit Reader(std::string_view bytes); // not copied: must outlive the reader
    explicit Reader(Source source, std::size_t bufferSize = std::size_t(1) << 20);

    // Clears `rec` and fills it from the next record.
    Status next(EntryRecord &rec);
    // The next record's columns as text, for files whose columns are not the program's own
    // (a spreadsheet's): quotes removed, doubled quotes made single, every column kept as
    // it was read. At most kRowColumnLimit columns of kCellLimit bytes each; the rest of a
    // longer cell or row is passed over and `truncated` set.
    Status nextRow(std::vector<std::string> &cells, bool *truncated = nullptr);

    // Bytes consumed so far, for progress and for saying where a fault was.
    std::int64_t offset() const { return m_consumed + (m_pos - m_begin); }

    static constexpr std::size_t kCellLimit = 64 * 1024;
    static constexpr std::size_t kRowColumnLimit = 256;

private:
    enum class End { Column, Record, Data };
    struct ColumnSink;

    bool refill();
    int peek();
    void advance() { ++m_pos; }
    int take();
    bool takeLineFeed();
    End readQuoted(ColumnSink &sink);
    End readBare(ColumnSink &sink);
    // One record into `rec` (the program's columns) or into `cells` (text columns).
    Status readRecord(EntryRecord *rec, std::vector<std::string> *cells, bool *truncated);
    End skipToColumnEnd();

    Source m_source;
    std::vector<char> m_buffer;
    const char *m_begin = nullptr;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
    std::int64_t m_consumed = 0;
    bool m_dataEnded = false; // source exhausted or a Ctrl-Z seen
    bool m_failed = false;
};

// Every record of `bytes`, for tests and the fuzzer.
std::vector<EntryRecord> parseAll(std::string_view bytes);

} // namespace vantrel::csv
