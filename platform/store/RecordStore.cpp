#include "platform/store/RecordStore.h"

#include "data/record/Cp1252.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreLocks.h"
#include "platform/store/StoreRows.h"
#include "platform/store/StoreSchema.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <span>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {

namespace {

bool isWriterMode(int mode)
{
    return (mode & 0x0F) != 0; // access nibble: 0 read, 1 write, 2 read/write
}

struct Injection {
    StoreOp op;
    int code;
    int skip;
};

std::vector<Injection> &copyInjections()
{
    static std::vector<Injection> injections;
    return injections;
}

// Pops the injection for `op`, if one is due: its code, else 0.
int takeInjection(std::vector<Injection> &injections, StoreOp op)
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

using store::sqliteError;
using store::storeError;

// A failure a test asked for; an I/O failure comes with SQLite's code and text for one.
StoreError injectedError(int code)
{
    if (code == StoreCode::FileSystemError)
        return storeError(code, SQLITE_IOERR, QStringLiteral("disk I/O error"));
    return storeError(code);
}

void finalize(sqlite3_stmt *&stmt)
{
    sqlite3_finalize(stmt);
    stmt = nullptr;
}

} // namespace

QString storeErrorText(int code)
{
    switch (code) {
    case StoreCode::NoError:
        return {};
    case StoreCode::FileNotFound:
        return QStringLiteral("File Not Found");
    case StoreCode::PathNotFound:
        return QStringLiteral("Path Not Found");
    case StoreCode::AccessDenied:
        return QStringLiteral("Access Denied");
    case StoreCode::FileLocked:
        return QStringLiteral("File Is Already Locked");
    case StoreCode::RecordNotAvailable:
        return QStringLiteral("Record Not Available");
    case StoreCode::NoCurrentRecord:
        return QStringLiteral("No Record Selected");
    case StoreCode::FileNotOpen:
        return QStringLiteral("File Not Open");
    case StoreCode::RecordLimit:
        return QStringLiteral("Record Limit Exceeded");
    case StoreCode::KeyFileMustBeRebuilt:
        return QStringLiteral("Key File Must Be Rebuilt");
    case StoreCode::InvalidRecordDeclaration:
        return QStringLiteral("Invalid Record Declaration");
    case StoreCode::FileAlreadyOpen:
        return QStringLiteral("File Already Open");
    case StoreCode::TransactionFailed:
        return QStringLiteral("Transaction Failed");
    case StoreCode::InvalidFilter:
        return QStringLiteral("Invalid Filter Expression");
    case StoreCode::FileSystemError:
        return QStringLiteral("File System Error");
    default:
        return QStringLiteral("Unknown Error");
    }
}

struct RecordFile::Impl {
    explicit Impl(EntryRecord &record) : buffer(record) {}

    EntryRecord &buffer;
    QString path;
    QString openedAs; // canonical path while open
    bool writer = false;
    sqlite3 *db = nullptr;
    StoreError error;

    sqlite3_stmt *insert = nullptr;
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

    std::vector<Injection> injections;
    std::array<std::string, kFieldCount> utf8; // per-field scratch for binding

    int set(const StoreError &e)
    {
        error = e;
        return e.code;
    }
    int ok() { return set({}); }
    int fail(int code) { return set(storeError(code)); }
    int failSqlite(int rc) { return set(sqliteError(rc, db)); }
    int result(int rc) { return rc == SQLITE_OK ? ok() : failSqlite(rc); }
    int injected(StoreOp op)
    {
        const int code = takeInjection(injections, op);
        return code == 0 ? 0 : set(injectedError(code));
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
        return writer ? 0 : fail(StoreCode::AccessDenied);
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
        for (sqlite3_stmt **s : {&insert, &update, &remove, &byPosition, &count, &fileScan,
                                 &fileSeek, &fieldScan, &fieldSeek})
            finalize(*s);
        for (auto &s : keyScan)
            finalize(s);
        for (auto &s : keySeek)
            finalize(s);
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
        set(storeError(StoreCode::FileSystemError, SQLITE_CORRUPT,
                       QStringLiteral("record %1: %2")
                           .arg(sqlite3_column_int64(stmt, 0))
                           .arg(QString::fromStdString(fault))));
        return false;
    }

    void bindRecord(sqlite3_stmt *stmt) { store::bindRow(stmt, buffer, utf8); }

    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // Before a row is written: the read in progress stops where it is, and in bulk mode
    // the indexes go until the flush.
    int beforeWrite()
    {
        pauseScan();
        return bulk && !indexesDropped ? dropIndexes() : SQLITE_OK;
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
        std::array<std::string, kFieldCount> scratch;
        for (std::size_t i = 0; rc == SQLITE_OK && i < positions.size(); ++i) {
            sqlite3_bind_int64(read, 1, positions[i]);
            const int step = sqlite3_step(read);
            if (step == SQLITE_ROW && store::decodeRow(read, row).empty() &&
                deriveBlankListKeys(row)) {
                store::bindRow(write, row, scratch);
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
        if (StoreError refused = store::checkExistingFile(path); refused.code != 0)
            return refused;
        const QString canonical = store::canonicalPath(path);
        const bool wantsWrite = isWriterMode(mode);
        if (StoreError refused = store::claimOpen(canonical, wantsWrite, recoverSeconds);
            refused.code != 0)
            return refused;
        openedAs = canonical;
        writer = wantsWrite;

        const int flags = (writer ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                          SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
        const QByteArray name = QFile::encodeName(canonical);
        int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        if (rc == SQLITE_OK)
            rc = store::configureConnection(db);
        if (rc != SQLITE_OK) {
            StoreError e = (rc & 0xFF) == SQLITE_CANTOPEN && !QFileInfo(path).isReadable()
                               ? storeError(StoreCode::AccessDenied)
                               : sqliteError(rc, db);
            closeConnection();
            return e;
        }
        // SQLite quietly opens a write-protected file read-only: refuse it as the system would.
        if (writer && sqlite3_db_readonly(db, "main") == 1) {
            closeConnection();
            return storeError(StoreCode::AccessDenied);
        }
        sqlite3_busy_timeout(db, 1000);
        // A small cache while the file is only open: the system keeps the file's pages at
        // hand as well, and a window that holds a large collection stays small. A key-order
        // read gets room for the whole file while it runs (wideCache).
        exec(kNarrowCache);
        // Building an index sorts every row: let the sort use the cores there are.
        exec(("PRAGMA threads = " + std::to_string(RecordFile::partsForReading())).c_str());
        // Only reads until the file has passed: a refused file is never written to. The
        // full page check guards writes against spreading damage; a read-only open meets
        // any damage as an error of the read that reaches it, and skips the check.
        store::Inspection found = store::inspect(db, writer);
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
        return {};
    }
};

RecordFile::RecordFile(EntryRecord &buffer) : m_impl(std::make_unique<Impl>(buffer)) {}

RecordFile::~RecordFile()
{
    static_cast<void>(close()); // nothing is left to tell of a failure
}

void RecordFile::setPath(const QString &path)
{
    // Paths come from fixed-width, blank-padded texts.
    qsizetype n = path.size();
    while (n > 0 && path[n - 1].isSpace())
        --n;
    m_impl->path = path.left(n);
}

QString RecordFile::path() const
{
    return m_impl->path;
}

bool RecordFile::isOpen() const
{
    return m_impl->db != nullptr;
}

int RecordFile::open(int mode)
{
    Impl &d = *m_impl;
    if (int code = d.injected(StoreOp::Open))
        return code;
    if (d.db)
        return d.fail(StoreCode::FileAlreadyOpen);
    return d.set(d.openChecked(mode, false));
}

int RecordFile::openToScan()
{
    Impl &d = *m_impl;
    if (int code = d.injected(StoreOp::Open))
        return code;
    if (d.db)
        return d.fail(StoreCode::FileAlreadyOpen);
    return d.set(d.openChecked(kOpenReadOnlyDenyNone, true));
}

int RecordFile::create()
{
    Impl &d = *m_impl;
    if (int code = d.injected(StoreOp::Create))
        return code;
    if (d.db)
        return d.fail(StoreCode::FileAlreadyOpen);
    return d.set(store::createCollection(d.path, d.recoverSeconds));
}

int RecordFile::close()
{
    Impl &d = *m_impl;
    if (!d.db)
        return d.ok();
    StoreError result;
    if (d.bulk) {
        // Records appended in bulk are the caller's work, not a trial: keep them.
        if (flush() != StoreCode::NoError)
            result = d.error;
    } else if (d.transaction) {
        d.pauseScan();
        d.exec("ROLLBACK");
    }
    d.closeConnection();
    return d.set(result);
}

StoreError RecordFile::copy(const QString &from, const QString &to)
{
    const int injectedCode = takeInjection(copyInjections(), StoreOp::Copy);
    return injectedCode ? injectedError(injectedCode) : store::copyCollection(from, to);
}

int RecordFile::add()
{
    Impl &d = *m_impl;
    if (int code = d.refuseWrite(StoreOp::Add))
        return code;
    if (int rc = d.beforeWrite(); rc != SQLITE_OK)
        return d.failSqlite(rc);
    if (int rc = d.prepare(d.insert, store::insertSql()); rc != SQLITE_OK)
        return d.failSqlite(rc);
    d.bindRecord(d.insert);
    if (int code = d.runWrite(d.insert))
        return code;
    d.currentPosition = sqlite3_last_insert_rowid(d.db);
    return d.ok();
}

int RecordFile::append()
{
    if (int code = m_impl->injected(StoreOp::Append))
        return code;
    // Outside bulk mode there is nothing to defer: append is add.
    return add();
}

int RecordFile::put()
{
    Impl &d = *m_impl;
    if (int code = d.refuseChange(StoreOp::Put))
        return code;
    if (int rc = d.beforeWrite(); rc != SQLITE_OK)
        return d.failSqlite(rc);
    if (int rc = d.prepare(d.update, store::updateSql()); rc != SQLITE_OK)
        return d.failSqlite(rc);
    d.bindRecord(d.update);
    sqlite3_bind_int64(d.update, kFieldCount + 1, d.currentPosition);
    if (int code = d.runWrite(d.update))
        return code;
    if (sqlite3_changes64(d.db) == 0)
        return d.fail(StoreCode::RecordNotAvailable);
    return d.ok();
}

int RecordFile::deleteCurrent()
{
    Impl &d = *m_impl;
    if (int code = d.refuseChange(StoreOp::Delete))
        return code;
    d.pauseScan();
    if (int rc = d.prepare(d.remove, "DELETE FROM entry WHERE rowid = ?1"); rc != SQLITE_OK)
        return d.failSqlite(rc);
    sqlite3_bind_int64(d.remove, 1, d.currentPosition);
    if (int code = d.runWrite(d.remove))
        return code;
    if (sqlite3_changes64(d.db) == 0)
        return d.fail(StoreCode::RecordNotAvailable);
    d.currentPosition = 0;
    return d.ok();
}

int RecordFile::get(RecordPosition position)
{
    Impl &d = *m_impl;
    if (int code = d.refuse(StoreOp::Get))
        return code;
    if (int rc = d.prepare(d.byPosition, store::selectByPositionSql()); rc != SQLITE_OK)
        return d.failSqlite(rc);
    sqlite3_bind_int64(d.byPosition, 1, position);
    const int rc = sqlite3_step(d.byPosition);
    const bool filled = rc == SQLITE_ROW && d.fill(d.byPosition);
    if (filled)
        d.currentPosition = position;
    sqlite3_reset(d.byPosition);
    if (rc == SQLITE_ROW && !filled)
        return d.error.code;
    if (rc == SQLITE_DONE)
        return d.fail(StoreCode::RecordNotAvailable);
    if (rc != SQLITE_ROW)
        return d.failSqlite(rc);
    return d.ok();
}

RecordPosition RecordFile::position() const
{
    return m_impl->currentPosition;
}

int RecordFile::setFileOrder()
{
    Impl &d = *m_impl;
    if (int code = d.refuseUnopened())
        return code;
    d.resetScan();
    d.order = Impl::Order::File;
    d.partial = false;
    return d.ok();
}

int RecordFile::setFileOrder(std::vector<Field> fields)
{
    Impl &d = *m_impl;
    if (int code = setFileOrder())
        return code;
    d.partial = !fields.empty();
    if (fields != d.scanFields) {
        finalize(d.fieldScan);
        finalize(d.fieldSeek);
        d.scanFields = std::move(fields);
    }
    return d.ok();
}

int RecordFile::setKeyOrder(KeyId key)
{
    Impl &d = *m_impl;
    if (int code = d.refuseUnopened())
        return code;
    if (keyInfo(key).dynamic)
        return d.fail(StoreCode::InvalidRecordDeclaration);
    if (d.keysNeedRebuild)
        return d.fail(StoreCode::KeyFileMustBeRebuilt);
    d.resetScan();
    d.order = Impl::Order::Key;
    d.partial = false;
    d.key = key;
    return d.ok();
}

int RecordFile::next()
{
    Impl &d = *m_impl;
    if (int code = d.refuse(StoreOp::Next))
        return code;
    if (d.order == Impl::Order::None || d.atEnd)
        return d.fail(StoreCode::RecordNotAvailable);
    if (!d.scan) {
        const bool seek = !d.resumeAfter.empty();
        const auto slot = static_cast<std::size_t>(d.key) - 1;
        sqlite3_stmt *&stmt = d.order == Impl::Order::File
                                  ? (d.partial ? (seek ? d.fieldSeek : d.fieldScan)
                                               : (seek ? d.fileSeek : d.fileScan))
                                  : (seek ? d.keySeek[slot] : d.keyScan[slot]);
        const std::string sql =
            d.order == Impl::Order::File
                ? (d.partial ? store::fileOrderSql(seek, d.scanFields) : store::fileOrderSql(seek))
                : store::keyOrderSql(d.key, seek);
        if (int rc = d.prepare(stmt, sql); rc != SQLITE_OK)
            return d.failSqlite(rc);
        for (std::size_t i = 0; i < d.resumeAfter.size(); ++i)
            sqlite3_bind_value(stmt, static_cast<int>(i + 1), d.resumeAfter[i]);
        d.clearResume();
        d.wideCache(d.order == Impl::Order::Key);
        d.scan = stmt;
    }
    const int rc = sqlite3_step(d.scan);
    if (rc == SQLITE_ROW) {
        if (!d.fill(d.scan,
                    d.partial ? std::span<const Field>(d.scanFields) : std::span<const Field>())) {
            // The read stops at the damage, as it does at damage SQLite finds.
            sqlite3_reset(d.scan);
            d.scan = nullptr;
            d.atEnd = true;
            d.wideCache(false);
            return d.error.code;
        }
        d.currentPosition = sqlite3_column_int64(d.scan, 0);
        return d.ok();
    }
    sqlite3_reset(d.scan);
    d.scan = nullptr;
    d.wideCache(false);
    if (rc == SQLITE_DONE) {
        d.atEnd = true;
        return d.fail(StoreCode::RecordNotAvailable);
    }
    return d.failSqlite(rc);
}

namespace {

// Positions `low` to `high` of the file read on a connection of their own, each row checked
// as next() checks it and, with a visitor, decoded into `record` and shown to it: the first
// fault, the first SQLite failure, or none.
StoreError readRecordRange(const QByteArray &name, RecordPosition low, RecordPosition high,
                           EntryRecord *record, const RecordFile::PartVisitor &visit, int part,
                           const std::atomic<bool> *stop)
{
    sqlite3 *db = nullptr;
    int rc =
        sqlite3_open_v2(name.constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = store::configureConnection(db);
    sqlite3_stmt *stmt = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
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
    int rc =
        sqlite3_open_v2(name.constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = store::configureConnection(db);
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

int RecordFile::beginTransaction(int waitSeconds)
{
    Impl &d = *m_impl;
    if (int code = d.refuse(StoreOp::Begin))
        return code;
    if (d.transaction || d.bulk)
        return d.fail(StoreCode::TransactionFailed);
    sqlite3_busy_timeout(d.db, waitSeconds > 0 ? waitSeconds * 1000 : 0);
    const int rc = d.exec(d.writer ? "BEGIN IMMEDIATE" : "BEGIN");
    sqlite3_busy_timeout(d.db, 1000);
    d.transaction = rc == SQLITE_OK;
    return d.result(rc);
}

namespace {

std::function<void(bool)> &waitHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// A commit waits for readers to let go of the file (an export by another copy reads it in
// one transaction), telling the hook once it has to wait.
struct CommitWait {
    std::chrono::steady_clock::time_point deadline;
    bool told = false;
};

int waitForReaders(void *context, int)
{
    auto *wait = static_cast<CommitWait *>(context);
    if (!wait->told) {
        wait->told = true;
        if (waitHook())
            waitHook()(true);
    }
    if (std::chrono::steady_clock::now() >= wait->deadline)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 1;
}

} // namespace

void setStoreWaitHook(std::function<void(bool waiting)> hook)
{
    waitHook() = std::move(hook);
}

int RecordFile::commit()
{
    Impl &d = *m_impl;
    if (int code = d.refuse(StoreOp::Commit))
        return code;
    if (!d.transaction)
        return d.fail(StoreCode::TransactionFailed);
    CommitWait wait{std::chrono::steady_clock::now() + std::chrono::seconds(kCommitWaitSeconds)};
    sqlite3_busy_handler(d.db, waitForReaders, &wait);
    const int rc = d.exec("COMMIT");
    sqlite3_busy_timeout(d.db, 1000);
    if (wait.told && waitHook())
        waitHook()(false);
    // A failed COMMIT may have rolled back on its own (I/O error) or left the
    // transaction open (busy): the connection knows which.
    if (rc == SQLITE_OK || sqlite3_get_autocommit(d.db))
        d.transaction = false;
    return d.result(rc);
}

int RecordFile::rollback()
{
    Impl &d = *m_impl;
    if (int code = d.refuseUnopened())
        return code;
    if (!d.transaction)
        return d.fail(StoreCode::TransactionFailed);
    d.pauseScan();
    const int rc = d.exec("ROLLBACK");
    d.transaction = false;
    return d.result(rc);
}

bool RecordFile::inTransaction() const
{
    return m_impl->transaction;
}

int RecordFile::bulkMode()
{
    Impl &d = *m_impl;
    if (int code = d.refuseUnopened())
        return code;
    if (d.bulk)
        return d.ok();
    if (d.transaction)
        return d.fail(StoreCode::TransactionFailed);
    // Deferred: a file that is only read in bulk takes no write lock, and its indexes
    // are dropped only when the first record is written.
    if (int rc = d.exec("BEGIN"); rc != SQLITE_OK)
        return d.failSqlite(rc);
    d.bulk = true;
    d.indexesDropped = false;
    return d.ok();
}

int RecordFile::flush()
{
    Impl &d = *m_impl;
    if (int code = d.refuseUnopened())
        return code;
    if (!d.bulk)
        return d.ok();
    int rc = d.indexesDropped ? store::createIndexes(d.db) : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = d.exec("COMMIT");
    d.bulk = false;
    d.indexesDropped = false;
    if (rc != SQLITE_OK) {
        const StoreError e = sqliteError(rc, d.db);
        d.pauseScan();
        if (!sqlite3_get_autocommit(d.db))
            d.exec("ROLLBACK");
        return d.set(e);
    }
    return d.ok();
}

int RecordFile::sendDriverOption(const QString &option)
{
    Impl &d = *m_impl;
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    const QString name = option.left(eq).trimmed();
    const QString value = eq < 0 ? QString() : option.mid(eq + 1).trimmed();
    if (name.compare(QLatin1String("Recover"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int seconds = value.toInt(&ok);
        d.recoverSeconds = ok && seconds > 0 ? seconds : 0;
    }
    // Any other option is accepted and ignored, as drivers do with those of other drivers.
    // So is QUICKSCAN: a scan already reads the table's pages in order through a page
    // cache that holds the whole of a large collection (see the cache size set at open),
    // so there is no read-ahead left to switch on.
    return d.ok();
}

int RecordFile::buildKeys()
{
    Impl &d = *m_impl;
    const bool wasOpen = d.db != nullptr;
    std::vector<std::string> foreign;
    if (!wasOpen) {
        const StoreError e = d.openChecked(kOpenReadWriteDenyWrite, true, &foreign);
        if (e.code != 0)
            return d.set(e);
    } else if (!d.writer) {
        return d.fail(StoreCode::AccessDenied);
    } else if (d.bulk) {
        return d.fail(StoreCode::TransactionFailed);
    } else {
        foreign = store::inspect(d.db, false).foreignIndexes;
    }
    int rc = d.rebuildIndexes(foreign);
    StoreError result = rc == SQLITE_OK ? StoreError{} : sqliteError(rc, d.db);
    if (!wasOpen) {
        d.closeConnection();
        // Pages of a key so damaged that it cannot even be dropped: build the file anew
        // from its rows, which never reads them.
        if ((rc & 0xFF) == SQLITE_CORRUPT)
            result = store::rebuildFromRows(d.path);
    }
    return d.set(result);
}

std::int64_t RecordFile::recordCount()
{
    Impl &d = *m_impl;
    if (!d.db) {
        d.fail(StoreCode::FileNotOpen);
        return 0;
    }
    if (int rc = d.prepare(d.count, "SELECT count(*) FROM entry"); rc != SQLITE_OK) {
        d.failSqlite(rc);
        return 0;
    }
    const int rc = sqlite3_step(d.count);
    const std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(d.count, 0) : 0;
    sqlite3_reset(d.count);
    if (rc != SQLITE_ROW)
        d.failSqlite(rc);
    else
        d.ok();
    return n;
}

RecordPosition RecordFile::lastPosition()
{
    Impl &d = *m_impl;
    if (!d.db) {
        d.fail(StoreCode::FileNotOpen);
        return 0;
    }
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(d.db, "SELECT max(rowid) FROM entry", -1, &stmt, nullptr);
    RecordPosition last = 0;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        last = sqlite3_column_int64(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    d.result(rc);
    return last;
}

const StoreError &RecordFile::error() const
{
    return m_impl->error;
}

EntryRecord &RecordFile::buffer()
{
    return m_impl->buffer;
}

void RecordFile::failNext(StoreOp op, int code, int skip)
{
    if (op == StoreOp::Copy)
        copyInjections().push_back({op, code, skip});
    else
        m_impl->injections.push_back({op, code, skip});
}

} // namespace vantrel
