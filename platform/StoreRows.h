#pragma once

#include "data/EntryRecord.h"

#include <array>
#include <sqlite3.h>
#include <string>
#include <vector>

// A record as a row of the entry table and back: texts as UTF-8 without their trailing
// blanks, decimals as whole hundredths, the other numbers as they are.

namespace vantrel::store {

// Columns 1 to 31 of `stmt` (as selectColumns() reads them; column 0 is the position) into
// `record`. Empty on success; otherwise what a field could not hold ("a value out of
// range in deleted"), and `record` is left part-filled.
[[nodiscard]] std::string decodeRow(sqlite3_stmt *stmt, EntryRecord &record);
// Columns 1 to n of `stmt` into the n `fields` of `record`, checked as decodeRow checks them;
// the other fields keep what they held.
[[nodiscard]] std::string decodeFields(sqlite3_stmt *stmt, EntryRecord &record, const std::vector<Field> &fields);

// The fields of `record` as parameters 1 to 31 of `stmt`. Texts that are not ASCII are
// converted into `scratch`, which must outlive the statement's next step.
void bindRow(sqlite3_stmt *stmt, const EntryRecord &record,
             std::array<std::string, kFieldCount> &scratch);

} // namespace vantrel::store
