/*
 * Carries out the calls on a record file by turning them into prepared SQLite statements kept in
 * Impl. Data passes between the table and one caller-owned record buffer: reads decode a row into
 * it and writes bind from it, except the batch append, which brings its own row values. Reads and
 * writes share the current position, which put() and deleteCurrent() act on, and the sequential
 * read, which a write pauses and next() resumes. A caller opens the file, picks an order and then
 * calls next(). The shared error field holds the outcome of the last operation that set it.
 */
#include "platform/store/RecordStore.h"

#include "data/record/Cp1252.h"
#include "platform/store/RecordFileImpl.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

using store::copyInjections;
using store::finalize;
using store::injectedError;
using store::sqliteError;
using store::storeError;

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

RecordFile::RecordFile(EntryRecord &buffer) : m_impl(std::make_unique<Impl>(buffer)) {}

// close() also joins a page check still running; destroying a joinable std::thread would end the
// program.
RecordFile::~RecordFile()
{
    static_cast<void>(close()); // nothing is left to tell of a failure
}

void RecordFile::setPath(const QString &path)
{
    // Paths come from fixed-width, blank-padded texts.
    qsizetype n = path.size();
    // Only trailing blanks go: "a.db" padded to 8 characters ends with n = 4, and an all-blank
    // text gives an empty path.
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

void RecordFile::setPageCheckBesideReads(bool beside)
{
    m_impl->checkBesideReads = beside;
}

// Waits for the check if it still runs. The verdict is returned without touching error(), and
// asking again gives the same code until the next open clears it.
int RecordFile::pageCheck()
{
    Impl &d = *m_impl;
    if (d.pageCheck.joinable())
        d.pageCheck.join();
    return d.pageVerdict.code;
}

// Accepts a file whose keys are damaged, since a file-order read does without them. setKeyOrder()
// then refuses until the keys are rebuilt.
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
    // The flush error is copied here and set again at the end, so the caller learns of it although
    // the connection is closed either way.
    StoreError result;
    if (d.bulk) {
        // Records appended in bulk are the caller's work, not a trial: keep them.
        if (flush() != StoreCode::NoError)
            result = d.error;
    } else if (d.transaction) {
        d.pauseScan();
        d.exec("ROLLBACK");
        d.finishRollback();
    }
    d.closeConnection();
    return d.set(result);
}

StoreError RecordFile::copy(const QString &from, const QString &to)
{
    // copy() has no object to hold injected failures, so they wait in a list shared by the whole
    // process.
    const int injectedCode = store::takeInjection(store::copyInjections(), StoreOp::Copy);
    return injectedCode ? injectedError(injectedCode) : store::copyCollection(from, to);
}

int RecordFile::add()
{
    return m_impl->insertRow([this](sqlite3_stmt *insert) { m_impl->bindRecord(insert); });
}

int RecordFile::append()
{
    if (int code = m_impl->injected(StoreOp::Append))
        return code;
    // Outside bulk mode there is nothing to defer: append is add.
    return add();
}

// Writes the rows in order and reports in `written` how many went in, also when it fails. An empty
// span succeeds without a look at whether the file is open.
int RecordFile::append(std::span<const store::RowValues> rows, std::size_t &written)
{
    Impl &d = *m_impl;
    written = 0;
    // A failure a test asks for comes at its own record, as one append() a record would meet
    // it: the records before it are written first.
    std::size_t allowed = 0;
    int refused = 0;
    // Each row uses up one Append and one Add check. With ten rows and an Append failure that
    // skips four, the fifth row meets it: allowed is 4, four rows are written and the failure is
    // returned.
    while (allowed < rows.size() && (refused = d.injected(StoreOp::Append)) == 0 &&
           (refused = d.injected(StoreOp::Add)) == 0)
        ++allowed;
    const StoreError refusal = d.error; // the writes before it clear it
    if (allowed != 0) {
        if (int code = d.refuseWriting())
            return code;
    }
    constexpr auto kMany = static_cast<std::size_t>(store::kRowsPerInsert);
    while (written < allowed) {
        // Full batches go through the wide statement and the rest one by one: two batches plus
        // three rows take five statements.
        const int count = allowed - written >= kMany ? store::kRowsPerInsert : 1;
        const store::RowValues *first = rows.data() + written;
        if (int code = d.writeRows(count, [first](sqlite3_stmt *stmt, int r) {
                // Row r of a batch starts at parameter r * kFieldCount + 1, so row 0 starts at 1
                // and row 1 right after the last field of row 0.
                first[r].bind(stmt, r * kFieldCount + 1);
            }))
            return code;
        // Counted only once the statement has succeeded, so a failing batch adds nothing.
        written += static_cast<std::size_t>(count);
    }
    return refused != 0 ? d.set(refusal) : d.ok();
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
    // The fields take parameters 1 to kFieldCount; the row to change comes after them.
    sqlite3_bind_int64(d.update, kFieldCount + 1, d.currentPosition);
    if (int code = d.runWrite(d.update))
        return code;
    // An UPDATE that matches no row is a success to SQLite, so the change count is what shows that
    // the record is gone.
    if (sqlite3_changes64(d.db) == 0)
        return d.fail(StoreCode::RecordNotAvailable);
    return d.ok();
}

int RecordFile::deleteCurrent()
{
    Impl &d = *m_impl;
    if (int code = d.refuseChange(StoreOp::Delete))
        return code;
    // Unlike put(), this does not go through beforeWrite(): a delete in bulk mode leaves the
    // indexes in place.
    d.pauseScan();
    if (int rc = d.prepare(d.remove, "DELETE FROM entry WHERE rowid = ?1"); rc != SQLITE_OK)
        return d.failSqlite(rc);
    sqlite3_bind_int64(d.remove, 1, d.currentPosition);
    if (int code = d.runWrite(d.remove))
        return code;
    if (sqlite3_changes64(d.db) == 0)
        return d.fail(StoreCode::RecordNotAvailable);
    // With no current record, a second delete or a put() is refused. The sequential read still
    // goes on, because pauseScan() noted its place.
    d.currentPosition = 0;
    return d.ok();
}

// Uses a statement of its own, so a sequential read in progress keeps its place. The current
// position moves only when the row was found and decoded.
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
    // The cached statements name the old fields, and prepare() would reuse them as they are. They
    // may be finalized here because setFileOrder() has already let go of the running scan.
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
    // The refusals come before resetScan(), so a refused call leaves the earlier order and its
    // read untouched.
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
    // No statement is running at the start of a read or after a write paused it. Saved resume
    // values tell the two apart and select the seek form.
    if (!d.scan) {
        const bool seek = !d.resumeAfter.empty();
        // Key ids count from 1 and the statement arrays from 0.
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
        // The values are bound in the order pauseScan() saved them: the key's components, then the
        // position; in file order just the position.
        for (std::size_t i = 0; i < d.resumeAfter.size(); ++i)
            sqlite3_bind_value(stmt, static_cast<int>(i + 1), d.resumeAfter[i]);
        // Binding has copied the values, so they can be freed. A failed prepare returns earlier
        // and keeps them, so a retry resumes at the same place.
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
        // The end holds until an order is set again; further calls do not restart the scan.
        d.atEnd = true;
        return d.fail(StoreCode::RecordNotAvailable);
    }
    return d.failSqlite(rc);
}

int RecordFile::sendDriverOption(const QString &option)
{
    Impl &d = *m_impl;
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    // Without "=", eq is -1 and left() returns the whole text as the name. "Recover = 30" gives 30
    // seconds; "Recover", "Recover=x" and "Recover=-5" give 0.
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

// Works on an open file or opens a closed one for the repair and closes it again. An open file
// must be writable, outside bulk mode and past its page check.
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
    } else if (int code = d.awaitPageCheck()) {
        return code;
    } else {
        foreign = store::inspect(d.db, false).foreignIndexes;
    }
    int rc = d.rebuildIndexes(foreign);
    // The error is taken before finishRollback(), whose own statement would replace SQLite's
    // message.
    StoreError result = rc == SQLITE_OK ? StoreError{} : sqliteError(rc, d.db);
    if (rc != SQLITE_OK)
        d.finishRollback();
    if (!wasOpen) {
        d.closeConnection();
        // Pages of a key so damaged that it cannot even be dropped: build the file anew
        // from its rows, which never reads them.
        if ((rc & 0xFF) == SQLITE_CORRUPT)
            result = store::rebuildFromRows(d.path);
    }
    return d.set(result);
}

// Returns 0 for an empty table and for a failure alike; error() tells them apart.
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
        // On an empty table max() gives one row holding NULL, which reads as 0. Positions can have
        // gaps: rows 1, 2 and 5 give 5, while recordCount() gives 3.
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

// With skip 2, two calls of the operation pass and the third fails, which uses the entry up.
// Entries for the same operation wait their turn in the order they were added.
void RecordFile::failNext(StoreOp op, int code, int skip)
{
    if (op == StoreOp::Copy)
        copyInjections().push_back({op, code, skip});
    else
        m_impl->injections.push_back({op, code, skip});
}

} // namespace vantrel
