// Reads of a whole collection split into ranges of positions, each on a read-only connection
// and a thread of its own: the damage check beside a load, and Find.

#include "platform/store/RecordFileImpl.h"

#include <algorithm>
#include <thread>

namespace vantrel {

using store::sqliteError;
using store::storeError;

namespace {

// Positions `low` to `high` of the file read on a connection of their own, each row checked
// as next() checks it and, with a visitor, decoded into `record` and shown to it: the first
// fault, the first SQLite failure, or none.
StoreError readRecordRange(const QByteArray &name, RecordPosition low, RecordPosition high,
                           EntryRecord *record, const RecordFile::PartVisitor &visit, int part,
                           const std::atomic<bool> *stop)
{
    sqlite3 *db = nullptr;
    int rc = store::openReader(name, db);
    sqlite3_stmt *stmt = nullptr;
    if (rc == SQLITE_OK) {
        const std::string sql = "SELECT " + store::selectColumns() +
                                " FROM entry WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid";
        rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    }
    StoreError error;
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, low);
        sqlite3_bind_int64(stmt, 2, high);
        std::uint32_t rows = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (stop && (++rows & 0xFF) == 0 && stop->load(std::memory_order_relaxed)) {
                rc = SQLITE_INTERRUPT;
                break;
            }
            const RecordPosition position = sqlite3_column_int64(stmt, 0);
            std::string fault = visit ? store::decodeRow(stmt, *record) : store::rowFault(stmt);
            if (fault.empty() && position < 1)
                fault = "a position below 1";
            if (!fault.empty()) {
                error = storeError(StoreCode::FileSystemError, SQLITE_CORRUPT,
                                   QStringLiteral("record %1: %2")
                                       .arg(position)
                                       .arg(QString::fromStdString(fault)));
                rc = SQLITE_DONE;
                break;
            }
            if (visit)
                visit(part, position, *record);
        }
    }
    if (rc != SQLITE_DONE && error.code == 0)
        error = sqliteError(rc, db);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return error;
}

} // namespace

StoreError RecordFile::readInParts(const QString &path, int parts, const PartVisitor &visit,
                                   const std::atomic<bool> *stop)
{
    const QByteArray name = QFile::encodeName(store::canonicalPath(path));
    sqlite3 *db = nullptr;
    int rc = store::openReader(name, db);
    sqlite3_stmt *stmt = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "SELECT min(rowid), max(rowid) FROM entry", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rc = SQLITE_OK;
    const RecordPosition first = rc == SQLITE_OK ? sqlite3_column_int64(stmt, 0) : 0;
    const RecordPosition last = rc == SQLITE_OK ? sqlite3_column_int64(stmt, 1) : 0;
    StoreError error = rc == SQLITE_OK ? StoreError{} : sqliteError(rc, db);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    if (error.code != 0 || last < first)
        return error;

    // Equal ranges of positions, the first read here and the others each in a thread; the
    // fault of the lowest range is the one a read in file order would have met first.
    const RecordPosition span = last - first + 1;
    const int count = static_cast<int>(std::clamp<RecordPosition>(parts, 1, span));
    std::vector<StoreError> results(static_cast<std::size_t>(count));
    std::vector<EntryRecord> records(visit ? static_cast<std::size_t>(count) : 0);
    const auto rangeLow = [&](int i) { return first + span / count * i; };
    const auto rangeHigh = [&](int i) { return i + 1 == count ? last : rangeLow(i + 1) - 1; };
    const auto readPart = [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        results[at] = readRecordRange(name, rangeLow(i), rangeHigh(i),
                                      visit ? &records[at] : nullptr, visit, i, stop);
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < count; ++i)
        threads.emplace_back(readPart, i);
    readPart(0);
    for (std::thread &t : threads)
        t.join();
    for (const StoreError &e : results) {
        if (e.code != 0)
            return e;
    }
    return {};
}

StoreError RecordFile::checkRecords(const QString &path, int parts, const std::atomic<bool> *stop)
{
    return readInParts(path, parts, {}, stop);
}

int RecordFile::partsForReading()
{
    // One part for each core there is, and no more than a few: past that the file's reads
    // are what the parts wait for.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

} // namespace vantrel
