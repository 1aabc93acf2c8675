// Transactions on a file declaration: begin, commit (waiting for another copy's readers),
// rollback, and bulk mode with its index rebuild at the flush.

#include "platform/store/RecordFileImpl.h"

#include <chrono>
#include <functional>
#include <thread>

namespace vantrel {

using store::sqliteError;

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
    if (int code = d.awaitPageCheck())
        return code;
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
    const int code = d.result(rc);
    d.finishRollback();
    return code;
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

namespace {

// Virtual machine steps between two calls of the rebuild's callback, counted in each index's
// build on its own: a tenth of a millisecond or so, so that the caller decides how often.
constexpr int kStepsBetweenCalls = 10000;

int callWhileRebuilding(void *impl)
{
    static_cast<const RecordFile::Impl *>(impl)->whileRebuilding();
    return 0; // go on
}

} // namespace

void RecordFile::setWhileRebuilding(std::function<void()> callback)
{
    m_impl->whileRebuilding = std::move(callback);
}

int RecordFile::flush()
{
    Impl &d = *m_impl;
    if (int code = d.refuseUnopened())
        return code;
    if (!d.bulk)
        return d.ok();
    if (int code = d.awaitPageCheck())
        return code;
    int rc = SQLITE_OK;
    if (d.indexesDropped) {
        if (d.whileRebuilding)
            sqlite3_progress_handler(d.db, kStepsBetweenCalls, callWhileRebuilding, &d);
        rc = store::createIndexes(d.db);
        sqlite3_progress_handler(d.db, 0, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = d.exec("COMMIT");
    d.bulk = false;
    d.indexesDropped = false;
    if (rc != SQLITE_OK) {
        const StoreError e = sqliteError(rc, d.db);
        d.pauseScan();
        if (!sqlite3_get_autocommit(d.db))
            d.exec("ROLLBACK");
        d.finishRollback();
        return d.set(e);
    }
    return d.ok();
}

} // namespace vantrel
