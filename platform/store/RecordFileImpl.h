#pragma once

// The store's own view of a file declaration: the connection, its statements, the read in
// progress and the transaction state, shared by the store's sources (RecordStore.cpp,
// StoreTransactions.cpp, StoreReadParts.cpp). Nothing outside platform/store includes it.

#include "platform/store/RecordStore.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreLocks.h"
#include "platform/store/StoreRows.h"
#include "platform/store/StoreSchema.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <span>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {

namespace store {

inline bool isWriterMode(int mode)
{
    return (mode & 0x0F) != 0; // access nibble: 0 read, 1 write, 2 read/write
}

struct Injection {
    StoreOp op;
    int code;
    int skip;
};

inline std::vector<Injection> &copyInjections()
{
    static std::vector<Injection> injections;
    return injections;
}

// Pops the injection for `op`, if one is due: its code, else 0.
inline int takeInjection(std::vector<Injection> &injections, StoreOp op)
{
    for (auto it = injections.begin(); it != injections.end(); ++it) {
        if (it->op != op)
            continue;
        if (it->skip > 0) {
            --it->skip;
            return 0;
        }
        const int code = it->code;
        injections.erase(it);
        return code;
    }
    return 0;
}

// A failure a test asked for; an I/O failure comes with SQLite's code and text for one.
inline StoreError injectedError(int code)
{
    if (code == StoreCode::FileSystemError)
        return storeError(code, SQLITE_IOERR, QStringLiteral("disk I/O error"));
    return storeError(code);
}

inline void finalize(sqlite3_stmt *&stmt)
{
    sqlite3_finalize(stmt);
    stmt = nullptr;
}

// A read-only connection of its own to the file `name` (its canonical path), as the reads
// side by side and the page check use.
inline int openReader(const QByteArray &name, sqlite3 *&db)
{
    const int rc = openDatabase(name, SQLITE_OPEN_READONLY, &db);
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(db, 1000);
    return rc;
}

} // namespace store

struct RecordFile::Impl {
    explicit Impl(EntryRecord &record) : buffer(record) {}

    EntryRecord &buffer;
    QString path;
    QString openedAs; // canonical path while open
    bool writer = false;
    sqlite3 *db = nullptr;
    StoreError error;

    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *insertRows = nullptr; // store::kRowsPerInsert rows at once
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *remove = nullptr;
    sqlite3_stmt *byPosition = nullptr;
    sqlite3_stmt *count = nullptr;
    sqlite3_stmt *fileScan = nullptr;
    sqlite3_stmt *fileSeek = nullptr;
    // A file-order read of some fields only (setFileOrder with fields), and its seek form.
    std::vector<Field> scanFields;
    bool partial = false; // the read in progress fills scanFields alone
    bool cacheWide = false;
    static constexpr const char *kNarrowCache = "PRAGMA cache_size = -8192";
    static constexpr const char *kWideCache = "PRAGMA cache_size = -131072";
    sqlite3_stmt *fieldScan = nullptr;
    sqlite3_stmt *fieldSeek = nullptr;
    std::array<sqlite3_stmt *, kKeyCount> keyScan{};
    std::array<sqlite3_stmt *, kKeyCount> keySeek{};

    // The sequential read. A write in the middle of it stops the statement and keeps
    // where it was, so the next read goes on from there by a seek: a scan never reads
    // rows through a statement that saw the table change under it.
    enum class Order { None, File, Key };
    Order order = Order::None;
    KeyId key = KeyId::TITLEKEYKEY;
    sqlite3_stmt *scan = nullptr; // stepping, on a row
    bool atEnd = false;
    std::vector<sqlite3_value *> resumeAfter; // key values and position of the last row read

    RecordPosition currentPosition = 0;
    bool transaction = false;
    bool bulk = false;
    bool indexesDropped = false;
    int recoverSeconds = 0;
    bool keysNeedRebuild = false; // opened by openToScan() with keys a rebuild must repair

    // The check of every page an open for writing makes, run beside the caller's first reads
    // when it asks for that (checkBesideReads): on a read-only connection and a thread of its
    // own. Every write waits for the verdict first, so a file the check refuses is never
    // written; the verdict stays for pageCheck() until the next open.
    bool checkBesideReads = false;
    std::thread pageCheck;
    StoreError pageVerdict;

    std::function<void()> whileRebuilding;
    std::vector<store::Injection> injections;
    store::RowValues bound; // the buffer's values while a write binds them

    int set(const StoreError &e)
    {
        error = e;
        return e.code;
    }
    int ok() { return set({}); }
    int fail(int code) { return set(store::storeError(code)); }
    int failSqlite(int rc) { return set(store::sqliteError(rc, db)); }
    int result(int rc) { return rc == SQLITE_OK ? ok() : failSqlite(rc); }
    int injected(StoreOp op)
    {
        const int code = store::takeInjection(injections, op);
        return code == 0 ? 0 : set(store::injectedError(code));
    }

    // The refusals operations start with, each giving its code (0: go on). A failure a
    // test asked for comes first, then 37 for a file that is not open; a write is also
    // refused with 5 on a file opened read-only, and a change of the current record with
    // 35 when there is none.
    int refuseUnopened() { return db ? 0 : fail(StoreCode::FileNotOpen); }
    int refuse(StoreOp op)
    {
        const int code = injected(op);
        return code != 0 ? code : refuseUnopened();
    }
    int refuseWrite(StoreOp op)
    {
        if (int code = refuse(op))
            return code;
        return refuseWriting();
    }
    // A write's refusals after the failure a test asked for.
    int refuseWriting()
    {
        if (int code = refuseUnopened())
            return code;
        if (!writer)
            return fail(StoreCode::AccessDenied);
        return awaitPageCheck();
    }

    void startPageCheck(const QByteArray &name)
    {
        pageCheck = std::thread([this, name] {
            sqlite3 *check = nullptr;
            const int rc = store::openReader(name, check);
            StoreError verdict;
            if (rc == SQLITE_OK) {
                const store::Inspection found = store::inspect(check, true);
                if (found.verdict != store::Verdict::Collection)
                    verdict = store::inspectionError(found);
            } else {
                verdict = store::sqliteError(rc, check);
            }
            sqlite3_close_v2(check);
            pageVerdict = verdict;
        });
    }

    // 0 once the page check has passed (or none runs), else its code, set as the error.
    int awaitPageCheck()
    {
        if (pageCheck.joinable())
            pageCheck.join();
        return pageVerdict.code == 0 ? 0 : set(pageVerdict);
    }
    int refuseChange(StoreOp op)
    {
        if (int code = refuseWrite(op))
            return code;
        return currentPosition != 0 ? 0 : fail(StoreCode::NoCurrentRecord);
    }

    int prepare(sqlite3_stmt *&stmt, const std::string &sql)
    {
        if (stmt)
            return SQLITE_OK;
        return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }

    void clearResume()
    {
        for (sqlite3_value *v : resumeAfter)
            sqlite3_value_free(v);
        resumeAfter.clear();
    }

    void resetScan()
    {
        if (scan)
            sqlite3_reset(scan);
        scan = nullptr;
        atEnd = false;
        clearResume();
        wideCache(false);
    }

    // A key-order read visits the table's pages out of order: with room for the whole file of a
    // large collection, it reads each page only once. The room is given back when the read
    // ends, so it lasts as long as a printout's read and no longer.
    void wideCache(bool wide)
    {
        if (wide == cacheWide || !db)
            return;
        exec(wide ? kWideCache : kNarrowCache);
        cacheWide = wide;
    }

    // Before anything that changes the table or the schema.
    void pauseScan()
    {
        if (!scan)
            return;
        clearResume();
        if (order == Order::Key) {
            const KeyInfo &info = keyInfo(key);
            for (int i = 0; i < info.componentCount; ++i) {
                const int column = static_cast<int>(info.components[i]) + 1;
                resumeAfter.push_back(sqlite3_value_dup(sqlite3_column_value(scan, column)));
            }
        }
        resumeAfter.push_back(sqlite3_value_dup(sqlite3_column_value(scan, 0)));
        sqlite3_reset(scan);
        scan = nullptr;
    }

    void finalizeAll()
    {
        resetScan();
        for (sqlite3_stmt **s : {&insert, &insertRows, &update, &remove, &byPosition, &count,
                                 &fileScan, &fileSeek, &fieldScan, &fieldSeek})
            store::finalize(*s);
        for (auto &s : keyScan)
            store::finalize(s);
        for (auto &s : keySeek)
            store::finalize(s);
    }

    // The row into the buffer; false, with the error set, for a value its field cannot hold
    // (a damaged or crafted file): never a different value in its place.
    bool fill(sqlite3_stmt *stmt, std::span<const Field> fields = {})
    {
        std::string fault = fields.empty() ? store::decodeRow(stmt, buffer)
                                           : store::decodeFields(stmt, buffer, fields);
        if (fault.empty() && sqlite3_column_int64(stmt, 0) < 1)
            fault = "a position below 1";
        if (fault.empty())
            return true;
        set(store::storeError(StoreCode::FileSystemError, SQLITE_CORRUPT,
                              QStringLiteral("record %1: %2")
                                  .arg(sqlite3_column_int64(stmt, 0))
                                  .arg(QString::fromStdString(fault))));
        return false;
    }

    void bindRecord(sqlite3_stmt *stmt)
    {
        bound.take(buffer);
        bound.bind(stmt);
    }

    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // A write that failed while pages of the transaction were already in the file (the
    // cache spills them during a large one) leaves the journal for the connection's next
    // read to play back: that read now, so the file is as before the failed step once the
    // call returns, for this connection and any other. Run after the error has been taken.
    void finishRollback() { exec("PRAGMA schema_version"); }

    // Before a row is written: the read in progress stops where it is, and in bulk mode
    // the indexes go until the flush.
    int beforeWrite()
    {
        pauseScan();
        return bulk && !indexesDropped ? dropIndexes() : SQLITE_OK;
    }

    // A new record, its values bound by `bind`, written as add() writes it.
    template <typename Bind> int insertRow(Bind bind)
    {
        if (int code = refuseWrite(StoreOp::Add))
            return code;
        return writeRows(1, [&bind](sqlite3_stmt *stmt, int) { bind(stmt); });
    }

    // `count` new records (1 or store::kRowsPerInsert), once the write was allowed: `bind`
    // binds row r of them; the last becomes current.
    template <typename Bind> int writeRows(int count, Bind bind)
    {
        if (int rc = beforeWrite(); rc != SQLITE_OK)
            return failSqlite(rc);
        sqlite3_stmt *&stmt = count == 1 ? insert : insertRows;
        if (int rc = prepare(stmt, count == 1 ? store::insertSql() : store::insertRowsSql());
            rc != SQLITE_OK)
            return failSqlite(rc);
        for (int r = 0; r < count; ++r)
            bind(stmt, r);
        if (int code = runWrite(stmt))
            return code;
        currentPosition = sqlite3_last_insert_rowid(db);
        return ok();
    }

    // Steps a statement that writes: 0 once it is done, else its error.
    int runWrite(sqlite3_stmt *stmt)
    {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? 0 : failSqlite(rc);
    }

    int dropIndexes()
    {
        pauseScan();
        for (const KeyInfo &k : keyTable()) {
            const std::string &name = store::indexName(k.id);
            if (name.empty())
                continue;
            const int rc = exec(("DROP INDEX IF EXISTS " + name).c_str());
            if (rc != SQLITE_OK)
                return rc;
        }
        indexesDropped = true;
        return SQLITE_OK;
    }

    // Entries whose list strings were left blank (a file made by another program) get them
    // derived from title and supplier. A row that does not read is left as it is: the reads
    // report it, and a repair of the keys never writes a value in place of one it could not read.
    int mendListKeys()
    {
        const std::string select =
            "SELECT rowid FROM entry NOT INDEXED WHERE title <> '' AND deleted = 0 AND "
            "(titlekey = '' OR (artistkey = '' AND artist <> ''))";
        std::vector<sqlite3_int64> positions;
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, select.c_str(), -1, &stmt, nullptr);
        while (rc == SQLITE_OK) {
            const int step = sqlite3_step(stmt);
            if (step == SQLITE_ROW)
                positions.push_back(sqlite3_column_int64(stmt, 0));
            else
                rc = step == SQLITE_DONE ? SQLITE_DONE : step;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return rc;
        if (positions.empty())
            return SQLITE_OK;
        sqlite3_stmt *read = nullptr;
        sqlite3_stmt *write = nullptr;
        rc = sqlite3_prepare_v2(db, store::selectByPositionSql().c_str(), -1, &read, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, store::updateSql().c_str(), -1, &write, nullptr);
        EntryRecord row;
        store::RowValues values;
        for (std::size_t i = 0; rc == SQLITE_OK && i < positions.size(); ++i) {
            sqlite3_bind_int64(read, 1, positions[i]);
            const int step = sqlite3_step(read);
            if (step == SQLITE_ROW && store::decodeRow(read, row).empty() &&
                deriveBlankListKeys(row)) {
                values.take(row);
                values.bind(write);
                sqlite3_bind_int64(write, kFieldCount + 1, positions[i]);
                const int written = sqlite3_step(write);
                rc = written == SQLITE_DONE ? SQLITE_OK : written;
                sqlite3_reset(write);
            } else if (step != SQLITE_ROW && step != SQLITE_DONE) {
                rc = step;
            }
            sqlite3_reset(read);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        return rc;
    }

    // Every index dropped and built afresh from the rows, foreign ones removed; blank list
    // strings derived.
    int rebuildIndexes(const std::vector<std::string> &foreign)
    {
        pauseScan();
        const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
        int rc = ownTransaction ? exec("BEGIN IMMEDIATE") : SQLITE_OK;
        // The names come out of the file: quoted as identifiers, never pasted in as SQL.
        for (const std::string &name : foreign) {
            if (rc != SQLITE_OK)
                break;
            char *sql = sqlite3_mprintf("DROP INDEX IF EXISTS \"%w\"", name.c_str());
            rc = sql ? exec(sql) : SQLITE_NOMEM;
            sqlite3_free(sql);
        }
        if (rc == SQLITE_OK)
            rc = mendListKeys();
        if (rc == SQLITE_OK)
            rc = dropIndexes();
        if (rc == SQLITE_OK)
            rc = store::createIndexes(db);
        if (ownTransaction)
            rc = rc == SQLITE_OK ? exec("COMMIT") : (exec("ROLLBACK"), rc);
        indexesDropped = false;
        return rc;
    }

    void closeConnection()
    {
        if (pageCheck.joinable())
            pageCheck.join(); // its verdict stays for pageCheck()
        finalizeAll();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        cacheWide = false;
        if (!openedAs.isEmpty())
            store::releaseOpen(openedAs, writer);
        openedAs.clear();
        writer = false;
        transaction = false;
        bulk = false;
        indexesDropped = false;
        currentPosition = 0;
        order = Order::None;
        partial = false;
        keysNeedRebuild = false;
    }

    // Opens `path` after every check; leaves db set on success.
    StoreError openChecked(int mode, bool acceptDamagedKeys,
                           std::vector<std::string> *foreignIndexes = nullptr)
    {
        pageVerdict = {};
        if (StoreError refused = store::checkExistingFile(path); refused.code != 0)
            return refused;
        const QString canonical = store::canonicalPath(path);
        const bool wantsWrite = store::isWriterMode(mode);
        if (StoreError refused = store::claimOpen(canonical, wantsWrite, recoverSeconds);
            refused.code != 0)
            return refused;
        openedAs = canonical;
        writer = wantsWrite;

        const int flags =
            (writer ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_PRIVATECACHE;
        const QByteArray name = QFile::encodeName(canonical);
        int rc = store::openDatabase(name, flags, &db);
        if (rc != SQLITE_OK) {
            StoreError e = (rc & 0xFF) == SQLITE_CANTOPEN && !QFileInfo(path).isReadable()
                               ? store::storeError(StoreCode::AccessDenied)
                               : store::sqliteError(rc, db);
            closeConnection();
            return e;
        }
        // SQLite quietly opens a write-protected file read-only: refuse it as the system would.
        if (writer && sqlite3_db_readonly(db, "main") == 1) {
            closeConnection();
            return store::storeError(StoreCode::AccessDenied);
        }
        sqlite3_busy_timeout(db, 1000);
        // A small cache while the file is only open: the system keeps the file's pages at
        // hand as well, and a window that holds a large collection stays small. A key-order
        // read gets room for the whole file while it runs (wideCache).
        exec(kNarrowCache);
        // Building an index sorts every row: let the sort use the cores there are. More
        // sort threads than that (6, 8) made the import's builds slower, not faster.
        exec(("PRAGMA threads = " + std::to_string(RecordFile::partsForReading())).c_str());
        // Only reads until the file has passed: a refused file is never written to. The
        // full page check guards writes against spreading damage; a read-only open meets
        // any damage as an error of the read that reaches it, and skips the check.
        // A repair's open (one that accepts keys to rebuild) checks before it writes.
        const bool checkLater = writer && checkBesideReads && !acceptDamagedKeys;
        store::Inspection found = store::inspect(db, writer && !checkLater);
        if (!writer && (found.sqliteCode & 0xFF) == SQLITE_READONLY) {
            // A save cut short by a crash left its journal: only a writer can roll it back.
            closeConnection();
            if (StoreError e = store::rollBackInterruptedSave(canonical); e.code != 0)
                return e;
            return openChecked(mode, acceptDamagedKeys, foreignIndexes);
        }
        if (found.verdict != store::Verdict::Collection &&
            !(acceptDamagedKeys && found.verdict == store::Verdict::KeysDamaged)) {
            StoreError e = store::inspectionError(found);
            closeConnection();
            return e;
        }
        if (foreignIndexes)
            *foreignIndexes = found.foreignIndexes;
        keysNeedRebuild = found.verdict == store::Verdict::KeysDamaged;
        if (writer)
            exec("PRAGMA journal_mode = DELETE");
        exec("PRAGMA synchronous = FULL");
        if (checkLater)
            startPageCheck(name);
        return {};
    }
};

} // namespace vantrel
