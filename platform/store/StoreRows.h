#pragma once

#include "data/record/EntryRecord.h"

#include <array>
#include <span>
#include <sqlite3.h>
#include <string>
#include <string_view>

// A record as a row of the entry table and back: texts as UTF-8 without their trailing
// blanks, decimals as whole hundredths, the other numbers as they are.

namespace vantrel::store {

// Columns 1 to 31 of `stmt` (as selectColumns() reads them; column 0 is the position) into
// `record`. Empty on success; otherwise what a field could not hold ("a value out of
// range in deleted"), and `record` is left part-filled.
[[nodiscard]] std::string decodeRow(sqlite3_stmt *stmt, EntryRecord &record);

// Columns 1 to n of `stmt` into the fields `fields` of `record`, column i + 1 into fields[i];
// the record's other fields keep what they held. Empty or a fault, as decodeRow.
[[nodiscard]] std::string decodeFields(sqlite3_stmt *stmt, EntryRecord &record,
                                       std::span<const Field> fields);

// What decodeRow would find wrong with the row, without a record to fill: empty when every
// field can hold its column.
[[nodiscard]] std::string rowFault(sqlite3_stmt *stmt);

// The fields of a record as the parameters 1 to 31 of a statement that writes a row. They can
// be worked out ahead of the write: on the thread that made the record, say, while the writing
// thread binds the ones before it. A text field is found without its blanks (a record's notes
// are thousands of bytes, mostly blank) and converted where it is not ASCII; a number is
// decoded.
class RowValues {
public:
    RowValues() = default;
    // The texts may point into the values' own conversions: never copied.
    RowValues(const RowValues &) = delete;
    RowValues &operator=(const RowValues &) = delete;

    // `record` stays where it is, unchanged, while the values are bound.
    void take(const EntryRecord &record);
    // The values as the statement's parameters `first` to `first` + 30; they must outlive its
    // next step.
    void bind(sqlite3_stmt *stmt, int first = 1) const;

private:
    std::array<std::string_view, kFieldCount> m_texts;
    std::array<sqlite3_int64, kFieldCount> m_numbers{};
    std::array<std::string, kFieldCount> m_converted;
};

} // namespace vantrel::store
