/*
 * Creates and copies SQLite collections under a temporary name, swaps the finished file into
 * place, and turns SQLite results into store errors. Creating and copying both check the target
 * folder, resolve the path, claim the target, fill and close a database beside it, and hand that
 * to putInPlace(). The claim is a local variable, so it is held until the swap is over. A
 * StoreError with code 0 means success.
 */
#include "platform/StoreFiles.h"

#include "platform/StoreLocks.h"
#include "platform/StoreSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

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

// Flushes a file's contents, or with `folder` a folder's entries, to the disk.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(nativeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The temporary file shares the target's folder because rename() cannot move a file across file
// systems. The random number is padded to 16 hex digits: for 255, "book" gives
// ".book.00000000000000ff.tmp". A name already in use is drawn again.
QString temporaryBeside(const QString &target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16,
                                      QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
}

void removeWithSideFiles(const QString &path)
{
    // The empty suffix is the database itself.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Tells a missing file from a missing folder, so the caller learns which part of the path is
// wrong.
StoreError missingSource(const QString &path)
{
    if (path.trimmed().isEmpty())
        return storeError(StoreCode::FileNotFound);
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return storeError(StoreCode::PathNotFound);
    return storeError(StoreCode::FileNotFound);
}

// The target need not exist yet, but its folder must. A folder under the target's own name is
// refused, since a file cannot be renamed over it.
StoreError checkTargetFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return storeError(StoreCode::FileNotFound);
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir())
        return storeError(StoreCode::PathNotFound);
    if (info.isDir())
        return storeError(StoreCode::AccessDenied);
    return {};
}

StoreError openingError(int rc, sqlite3 *db, const QString &path)
{
    // SQLite reports only that it cannot open the file; the folder's permissions show whether
    // access was the reason.
    if ((rc & 0xFF) == SQLITE_CANTOPEN && !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        return storeError(StoreCode::AccessDenied);
    return sqliteError(rc, db);
}

// The finished temporary file takes the target's place: synced first, so that after a
// crash the target is either the old file or the complete new one.
StoreError putInPlace(const QString &temporary, const QString &target)
{
    if (!syncPath(temporary, false)) {
        removeWithSideFiles(temporary);
        return storeError(StoreCode::FileSystemError, SQLITE_IOERR_FSYNC,
                          QStringLiteral("cannot sync %1").arg(temporary));
    }
    // A journal left by a crash belongs to the file being replaced; beside the new file
    // SQLite would roll it back into pages it never came from.
    QFile::remove(target + QLatin1String("-journal"));
    QFile::remove(target + QLatin1String("-wal"));
    QFile::remove(target + QLatin1String("-shm"));
    if (std::rename(nativeName(temporary).constData(), nativeName(target).constData()) != 0) {
        // Kept at once, because the removal below can change errno.
        const int err = errno;
        removeWithSideFiles(temporary);
        if (err == EACCES || err == EPERM)
            return storeError(StoreCode::AccessDenied);
        return storeError(StoreCode::FileSystemError, err,
                          QString::fromLocal8Bit(std::strerror(err)));
    }
    // Makes the rename itself last through a crash. The target is already replaced here, so the
    // result does not alter the outcome.
    syncPath(QFileInfo(target).absolutePath(), true);
    return {};
}

} // namespace

StoreError storeError(int code, int fileCode, QString fileText)
{
    StoreError e;
    e.code = code;
    e.text = storeErrorText(code);
    // Other codes drop the file code and text passed in.
    if (code == StoreCode::FileSystemError) {
        e.fileCode = fileCode;
        e.fileText = std::move(fileText);
    }
    return e;
}

StoreError sqliteError(int rc, sqlite3 *db)
{
    // The low byte is the primary code, so extended results land in the same case:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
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
    // The connection's own message is more specific than the general text for rc, but it has to be
    // read before the connection is closed.
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return storeError(StoreCode::FileSystemError, rc, QString::fromUtf8(text));
}

StoreError createCollection(const QString &path, int recoverSeconds)
{
    if (StoreError e = checkTargetFolder(path); e.code != 0)
        return e;
    // Links are resolved first, so that the claim is made on the real file and the rename replaces
    // that file, not a link to it.
    const QString target = canonicalPath(path);
    const ExclusiveClaim claim = claimExclusive(target, recoverSeconds);
    if (claim.result.code != 0)
        return storeError(claim.result.code, 0, claim.result.detail);

    const QString temporary = temporaryBeside(target);
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(nativeName(temporary).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = configureConnection(db);
    if (rc == SQLITE_OK)
        rc = writeEmptyLayout(db);
    // Built before the close because its text comes from the connection. A failed open usually
    // leaves a connection too, so the close below runs in either case.
    StoreError e = rc == SQLITE_OK ? StoreError{} : openingError(rc, db, temporary);
    sqlite3_close_v2(db);
    if (e.code != 0) {
        removeWithSideFiles(temporary);
        return e;
    }
    // The database must be closed by now: the rename moves the main file alone, without side
    // files.
    return putInPlace(temporary, target);
}

StoreError copyCollection(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (from.trimmed().isEmpty() || !source.exists())
        return missingSource(from);
    if (source.isDir())
        return storeError(StoreCode::AccessDenied);
    if (StoreError e = checkTargetFolder(to); e.code != 0)
        return e;
    const QString sourcePath = canonicalPath(from);
    const QString target = canonicalPath(to);
    if (sourcePath == target)
        return {};
    // Hard links have different canonical paths but share device and inode. A target that does not
    // exist yet fails stat() and so counts as a different file.
    struct stat a {};
    struct stat b {};
    if (::stat(nativeName(sourcePath).constData(), &a) == 0 &&
        ::stat(nativeName(target).constData(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return {}; // another name of the same file

    sqlite3 *src = nullptr;
    int rc = sqlite3_open_v2(nativeName(sourcePath).constData(), &src,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK)
        rc = configureConnection(src);
    if (rc != SQLITE_OK) {
        StoreError e = sqliteError(rc, src);
        sqlite3_close_v2(src);
        return e;
    }
    // Reads wait up to a second for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(src, 1000);
    const Inspection found = inspect(src, true);
    // Checked before the target is claimed, so a foreign or damaged source never gets as far as
    // touching it.
    if (found.verdict == Verdict::Foreign || found.verdict == Verdict::Damaged ||
        found.verdict == Verdict::Failed) {
        sqlite3_close_v2(src);
        if (found.verdict == Verdict::Foreign)
            return storeError(StoreCode::InvalidRecordDeclaration);
        return storeError(StoreCode::FileSystemError, found.sqliteCode,
                          QString::fromStdString(found.message));
    }

    // With 0 seconds, recovery is off: a lock that cannot be verified is respected however old it
    // is.
    const ExclusiveClaim claim = claimExclusive(target, 0);
    if (claim.result.code != 0) {
        sqlite3_close_v2(src);
        return storeError(claim.result.code, 0, claim.result.detail);
    }
    const QString temporary = temporaryBeside(target);
    sqlite3 *dest = nullptr;
    rc = sqlite3_open_v2(nativeName(temporary).constData(), &dest,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK)
        rc = configureConnection(dest);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", src, "main");
        if (!backup) {
            // A failed init leaves its error in the destination connection.
            rc = sqlite3_errcode(dest);
        } else {
            // -1 copies all pages in one step, which ends with SQLITE_DONE on success; then the
            // result of finish decides. A failed step keeps its own code. Finish runs either way
            // because it frees the backup.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    StoreError e = rc == SQLITE_OK ? StoreError{} : openingError(rc, dest, temporary);
    sqlite3_close_v2(dest);
    sqlite3_close_v2(src);
    if (e.code != 0) {
        removeWithSideFiles(temporary);
        return e;
    }
    return putInPlace(temporary, target);
}

} // namespace vantrel::store
