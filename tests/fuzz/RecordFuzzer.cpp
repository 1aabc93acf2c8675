// Any stored row, as another tool could leave it, through the record decoder: no crash,
// a fault or a record; a decoded record written back and read again is the same record.

#include "data/record/EntryRecord.h"
#include "platform/store/StoreRows.h"
#include "platform/store/StoreSchema.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <string>

using namespace vantrel;

namespace {

// One table without NOT NULL, so the row may hold anything a damaged file could.
sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        sqlite3_open(":memory:", &d);
        std::string sql = "CREATE TABLE entry (rowid INTEGER PRIMARY KEY";
        for (const FieldInfo &info : fieldTable())
            sql += std::string(", ") + info.column;
        sql += ")";
        sqlite3_exec(d, sql.c_str(), nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

struct Reader {
    const std::uint8_t *p;
    const std::uint8_t *end;
    std::uint8_t byte() { return p < end ? *p++ : 0; }
    std::int64_t number()
    {
        // Unsigned, so that the lowest number negates to itself instead of overflowing.
        std::uint64_t v = 0;
        const int n = byte() % 9;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | byte();
        return static_cast<std::int64_t>(byte() & 1 ? 0 - v : v);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    sqlite3 *db = database();
    sqlite3_exec(db, "DELETE FROM entry", nullptr, nullptr, nullptr);
    std::string insert = "INSERT INTO entry VALUES (1";
    for (int i = 0; i < kFieldCount; ++i)
        insert += ", ?" + std::to_string(i + 1);
    insert += ")";
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr);
    Reader in{data, data + size};
    for (int i = 1; i <= kFieldCount; ++i) {
        switch (in.byte() % 5) {
        case 0:
            sqlite3_bind_null(stmt, i);
            break;
        case 1:
            sqlite3_bind_int64(stmt, i, in.number());
            break;
        case 2:
            sqlite3_bind_double(stmt, i, static_cast<double>(in.number()) / 7.0);
            break;
        case 3:
        case 4: {
            const bool blob = in.byte() & 1;
            const std::size_t n =
                std::min<std::size_t>(in.byte(), static_cast<std::size_t>(in.end - in.p));
            if (blob)
                sqlite3_bind_blob(stmt, i, in.p, static_cast<int>(n), SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(stmt, i, reinterpret_cast<const char *>(in.p),
                                  static_cast<int>(n), SQLITE_TRANSIENT);
            in.p += n;
            break;
        }
        }
    }
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);

    const std::string select = "SELECT " + store::selectColumns() + " FROM entry";
    sqlite3_prepare_v2(db, select.c_str(), -1, &stmt, nullptr);
    EntryRecord record;
    const bool read = sqlite3_step(stmt) == SQLITE_ROW && store::decodeRow(stmt, record).empty();
    sqlite3_finalize(stmt);
    if (!read)
        return 0;

    // Written back as the store writes it, and read again: the same bytes.
    sqlite3_exec(db, "DELETE FROM entry", nullptr, nullptr, nullptr);
    const std::string rewrite = "INSERT INTO entry (" + store::selectColumns() + ") VALUES (1" +
                                insert.substr(insert.find(", ?"));
    sqlite3_prepare_v2(db, rewrite.c_str(), -1, &stmt, nullptr);
    store::RowValues values;
    values.take(record);
    values.bind(stmt);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, select.c_str(), -1, &stmt, nullptr);
    EntryRecord again;
    if (sqlite3_step(stmt) != SQLITE_ROW || !store::decodeRow(stmt, again).empty())
        std::abort();
    sqlite3_finalize(stmt);
    if (std::memcmp(record.data(), again.data(), kRecordSize) != 0)
        std::abort();
    return 0;
}
