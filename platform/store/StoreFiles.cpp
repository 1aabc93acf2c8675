/*
 * Turns SQLite and inspection results into the store's error values, and creates, copies or
 * rebuilds whole collection files. A replacement claims its target exclusively, clears abandoned
 * temporaries, and writes a new database beside the target. It closes its connections and only
 * then hands the outcome to one shared last step, which either swaps the file in or removes it.
 * The claim is a local of each function, so the lock outlasts the swap. SQLite's result code is
 * carried along as rc, and the error is built from it while the connection is still open, because
 * the message belongs to the connection.
 */
#include "platform/store/StoreFiles.h"

#include "platform/store/StoreLocks.h"
#include "platform/store/StoreSchema.h"
#include "platform/store/WriteTargets.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::store {

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// 2 for a blank name, 3 when the folder it names does not exist.
StoreError folderError(const QString &path)
{
    if (path.trimmed().isEmpty())
        return storeError(StoreCode::FileNotFound);
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return storeError(StoreCode::PathNotFound);
    return {};
}

// Every connection to a file the store makes, with the settings each needs.
int openConnection(const QString &path, int access, sqlite3 **db)
{
    return openDatabase(nativeName(path), access, db);
}

int openToRead(const QString &path, sqlite3 **db)
{
    return openConnection(path, SQLITE_OPEN_READONLY, db);
}

// The temporary file a replacement is written into.
int openNew(const QString &path, sqlite3 **db)
{
    return openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
}

// For a temporary that could not be opened or written. SQLite reports a folder without write
// permission as the general SQLITE_CANTOPEN, so the folder is looked at here to give AccessDenied
// instead; other failures go through sqliteError.
StoreError openingError(int rc, sqlite3 *db, const QString &path)
{
    if ((rc & 0xFF) == SQLITE_CANTOPEN && !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        return storeError(StoreCode::AccessDenied);
    return sqliteError(rc, db);
}

// The end of every replacement: a failed one leaves nothing behind, a finished one takes
// the target's place.
StoreError finishReplacement(const StoreError &failure, const QString &temporary,
                             const QString &target)
{
    // Callers close their connections before coming here, so no open handle is left on the
    // temporary when it is removed or moved.
    if (failure.code != 0) {
        removeWithSideFiles(temporary);
        return failure;
    }
    return putInPlace(temporary, target, WriteKind::Collection);
}

} // namespace

// The file code and text are kept for FileSystemError only; with other codes they are dropped, so
// callers may pass them regardless.
StoreError storeError(int code, int fileCode, QString fileText)
{
    StoreError e;
    e.code = code;
    e.text = storeErrorText(code);
    if (code == StoreCode::FileSystemError) {
        e.fileCode = fileCode;
        e.fileText = std::move(fileText);
    }
    return e;
}

StoreError sqliteError(int rc, sqlite3 *db)
{
    // The low byte is the primary result code, with the extended detail above it:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY, which gives FileLocked.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return storeError(StoreCode::FileLocked);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return storeError(StoreCode::AccessDenied);
    case SQLITE_NOTADB:
        return storeError(StoreCode::InvalidRecordDeclaration);
    default:
        break;
    }
    // The connection's message is the failure's only while its code is still that one: a
    // rollback after the failing step leaves "not an error" there.
    const bool current = db && (sqlite3_extended_errcode(db) == rc || sqlite3_errcode(db) == rc);
    // sqlite3_errstr needs no connection, which is what lets db be null. The text from
    // sqlite3_errmsg lives in the connection and is copied into the QString before the caller
    // closes it.
    const char *text = current ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return storeError(StoreCode::FileSystemError, rc, QString::fromUtf8(text));
}

StoreError inspectionError(const Inspection &found)
{
    switch (found.verdict) {
    case Verdict::Collection:
        return {};
    case Verdict::KeysDamaged:
        return storeError(StoreCode::KeyFileMustBeRebuilt);
    case Verdict::Foreign:
        return storeError(StoreCode::InvalidRecordDeclaration);
    // Both leave the switch for the shared return below, which passes on SQLite's code and the
    // inspection's message.
    case Verdict::Damaged:
    case Verdict::Failed:
        break;
    }
    return storeError(StoreCode::FileSystemError, found.sqliteCode,
                      QString::fromStdString(found.message));
}

StoreError checkExistingFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists()) {
        const StoreError folder = folderError(path);
        return folder.code != 0 ? folder : storeError(StoreCode::FileNotFound);
    }
    if (info.isDir())
        return storeError(StoreCode::AccessDenied);
    struct stat st {};
    // stat looks at the file without opening it, so a pipe cannot block here, and it follows
    // symbolic links, so a link to a regular file passes. When stat itself fails no error is
    // given, and the later open reports the trouble.
    if (::stat(nativeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return storeError(StoreCode::FileSystemError, SQLITE_CANTOPEN,
                          QStringLiteral("not a regular file"));
    return {};
}

StoreError rollBackInterruptedSave(const QString &path)
{
    const QFileInfo file(path);
    // Rolling back writes the database and then removes the journal from the folder, so both must
    // be writable. The error is built directly: sqliteError would reduce SQLITE_READONLY_ROLLBACK
    // (776 & 0xFF = 8, SQLITE_READONLY) to AccessDenied and lose the advice.
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
        return storeError(StoreCode::FileSystemError, SQLITE_READONLY_ROLLBACK,
                          QStringLiteral("needs recovery: a save was cut short; open it once "
                                         "where the file and its folder may be written"));
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a file that has vanished meanwhile is an error and is not
    // replaced by an empty database.
    int rc = openConnection(path, SQLITE_OPEN_READWRITE, &db);
    // The first read of a connection that may write rolls the journal back.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    const StoreError e = rc == SQLITE_OK ? StoreError{} : sqliteError(rc, db);
    sqlite3_close_v2(db);
    return e;
}

StoreError createCollection(const QString &path, int recoverSeconds)
{
    if (StoreError e = checkWriteTarget(path, WriteKind::Collection); e.code != 0)
        return e;
    const QString target = writtenPath(path);
    const ExclusiveClaim claim = claimExclusive(target, recoverSeconds);
    if (claim.error.code != 0)
        return claim.error;
    // Must follow the claim: while it is held, no other create, copy or rebuild that claims this
    // target can still be writing one of these temporaries.
    removeAbandonedTemporaries(target);

    const QString temporary = temporaryBeside(target);
    sqlite3 *db = nullptr;
    int rc = openNew(temporary, &db);
    if (rc == SQLITE_OK)
        rc = writeEmptyLayout(db);
    const StoreError e = rc == SQLITE_OK ? StoreError{} : openingError(rc, db, temporary);
    sqlite3_close_v2(db);
    return finishReplacement(e, temporary, target);
}

StoreError copyCollection(const QString &from, const QString &to)
{
    if (StoreError e = checkExistingFile(from); e.code != 0)
        return e;
    if (StoreError e = folderError(to); e.code != 0)
        return e;
    const QString sourcePath = canonicalPath(from);
    // canonicalPath resolves symbolic links, and for a target that does not exist yet it resolves
    // the folder and keeps the file name, so both sides compare in the same form.
    if (sourcePath == canonicalPath(to))
        return {};
    struct stat a {};
    struct stat b {};
    // Hard links have different canonical paths but share device and inode, which the comparison
    // above cannot see. When `to` does not exist its stat fails and the copy goes on.
    if (::stat(nativeName(sourcePath).constData(), &a) == 0 &&
        ::stat(nativeName(to).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return {}; // another name of the same file
    if (StoreError e = checkWriteTarget(to, WriteKind::Collection); e.code != 0)
        return e;
    const QString target = writtenPath(to);

    sqlite3 *src = nullptr;
    int rc = openToRead(sourcePath, &src);
    if (rc != SQLITE_OK) {
        StoreError e = sqliteError(rc, src);
        sqlite3_close_v2(src);
        return e;
    }
    sqlite3_busy_timeout(src, 1000);
    // Keys in need of a rebuild are copied as they are: the copy then gives 46 as the
    // source does, and is repaired the same way.
    const Inspection found = inspect(src, true);
    if (found.verdict != Verdict::Collection && found.verdict != Verdict::KeysDamaged) {
        sqlite3_close_v2(src);
        return inspectionError(found);
    }

    // With 0 recovery seconds a lock whose holder cannot be checked is never taken over here; only
    // createCollection passes a caller's recovery time. From this point each early return must
    // also close src.
    const ExclusiveClaim claim = claimExclusive(target, 0);
    if (claim.error.code != 0) {
        sqlite3_close_v2(src);
        return claim.error;
    }
    removeAbandonedTemporaries(target);
    const QString temporary = temporaryBeside(target);
    sqlite3 *dest = nullptr;
    rc = openNew(temporary, &dest);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", src, "main");
        if (!backup) {
            // A null backup means sqlite3_backup_init failed, and it leaves its error in the
            // destination connection.
            rc = sqlite3_errcode(dest);
        } else {
            // -1 copies all remaining pages in one call, so success is SQLITE_DONE, not SQLITE_OK.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            // sqlite3_backup_finish can return SQLITE_OK after a step that ended in SQLITE_BUSY or
            // SQLITE_LOCKED. Its result therefore counts only when the step reached SQLITE_DONE;
            // otherwise the step's own code is kept, or a partial copy would be put in place.
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    const StoreError e = rc == SQLITE_OK ? StoreError{} : openingError(rc, dest, temporary);
    sqlite3_close_v2(dest);
    sqlite3_close_v2(src);
    return finishReplacement(e, temporary, target);
}

// The caller must have released its own open of the file first, since the claim is refused while
// this process has it open.
StoreError rebuildFromRows(const QString &path)
{
    const QString target = canonicalPath(path);
    const ExclusiveClaim claim = claimExclusive(target, 0);
    if (claim.error.code != 0)
        return claim.error;
    removeAbandonedTemporaries(target);
    sqlite3 *src = nullptr;
    int rc = openToRead(target, &src);
    const QString temporary = temporaryBeside(target);
    sqlite3 *dest = nullptr;
    if (rc == SQLITE_OK)
        rc = openNew(temporary, &dest);
    // Does nothing once rc holds a failure, so the first error survives to the end, and a dest
    // that was never opened is not used.
    auto run = [&](sqlite3 *db, const std::string &sql) {
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    };
    // Comes before BEGIN because the journal mode cannot be switched to or from WAL inside a
    // transaction.
    run(dest, "PRAGMA journal_mode = DELETE");
    run(dest, "BEGIN IMMEDIATE");
    run(dest, createTableSql());
    sqlite3_stmt *read = nullptr;
    sqlite3_stmt *write = nullptr;
    // NOT INDEXED keeps SQLite off the table's indexes, whose pages may be the damaged ones; the
    // rows come from the table itself in position order.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(
            src, ("SELECT " + selectColumns() + " FROM entry NOT INDEXED ORDER BY rowid").c_str(),
            -1, &read, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(dest, insertWithPositionSql().c_str(), -1, &write, nullptr);
    while (rc == SQLITE_OK) {
        const int step = sqlite3_step(read);
        if (step == SQLITE_DONE)
            break;
        // A row that cannot be read ends the whole rebuild, so a collection with missing rows
        // never replaces the target.
        if (step != SQLITE_ROW) {
            rc = step;
            break;
        }
        // Column 0 is the position and the fields follow, hence kFieldCount + 1 values. Columns
        // count from 0 and parameters from 1, so column 0 goes to parameter 1.
        for (int i = 0; i <= kFieldCount; ++i)
            sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
        rc = sqlite3_step(write) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(dest);
        sqlite3_reset(write);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    // Positions are never handed out twice: the highest one ever given carries over.
    sqlite3_int64 highest = 0;
    // A failed lookup leaves rc alone and highest at 0; the highest position among the copied rows
    // then decides.
    if (rc == SQLITE_OK &&
        sqlite3_prepare_v2(src, "SELECT seq FROM sqlite_sequence WHERE name = 'entry'", -1, &read,
                           nullptr) == SQLITE_OK) {
        if (sqlite3_step(read) == SQLITE_ROW)
            highest = sqlite3_column_int64(read, 0);
        sqlite3_finalize(read);
    }
    // Inserting rows has already made an 'entry' line here, and sqlite_sequence has no unique key,
    // so the old line must go or there would be two.
    run(dest, "DELETE FROM sqlite_sequence WHERE name = 'entry'");
    // If the source had given out positions up to 12 and its last remaining row is 9, max(12, 9)
    // stores 12, and the next new record gets 13 instead of reusing 10.
    run(dest, "INSERT INTO sqlite_sequence (name, seq) VALUES ('entry', max(" +
                  std::to_string(highest) + ", (SELECT coalesce(max(rowid), 0) FROM entry)))");
    if (rc == SQLITE_OK)
        rc = createIndexes(dest);
    if (rc == SQLITE_OK)
        rc = writeMarks(dest);
    // Skipped after a failure; closing dest then drops the open transaction, and finishReplacement
    // removes the file.
    run(dest, "COMMIT");
    // rc may come from src while dest is open. sqliteError then finds that dest does not carry
    // that code and uses SQLite's general text for it.
    const StoreError e = rc == SQLITE_OK ? StoreError{} : sqliteError(rc, dest ? dest : src);
    sqlite3_close_v2(dest);
    sqlite3_close_v2(src);
    return finishReplacement(e, temporary, target);
}

} // namespace vantrel::store
