/*
 * Keeps writers and whole-file work on a collection apart, within this process and between
 * processes. A table counts the opens of each file here and holds one lock file for all its
 * writers, while claimExclusive() requires that the file is not open here at all. Paths are the
 * table's keys, so one file must always come under one spelling, as canonicalPath() gives it. Each
 * successful claimOpen() needs one releaseOpen() with the same writer flag.
 */
#include "platform/StoreLocks.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <map>

namespace vantrel::store {

namespace {

struct OpenFile {
    // Counts readers and writers together.
    int opens = 0;
    int writers = 0;
    std::unique_ptr<QLockFile> lock; // while writers > 0
};

std::map<QString, OpenFile> &openFiles()
{
    static std::map<QString, OpenFile> files;
    return files;
}

QString lockPath(const QString &file)
{
    return file + QStringLiteral(".lock");
}

// Qt itself removes a lock whose process is gone on this machine (or since a reboot).
// What it cannot check is a lock file it cannot read, or one from another machine:
// those are only given up after the caller asked for recovery and the lock has aged.
bool unverifiableAndOld(QLockFile &lock, const QString &path, int recoverSeconds)
{
    if (recoverSeconds <= 0)
        return false;
    qint64 pid = 0;
    QString host;
    QString app;
    const bool readable = lock.getLockInfo(&pid, &host, &app);
    // A readable lock from this machine is left to Qt's own check of the process.
    if (readable && (host.isEmpty() || host == QSysInfo::machineHostName()))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    // With recoverSeconds 60, a lock file last modified 90 seconds ago may go, one of 30 seconds
    // may not.
    return modified.isValid() && modified.secsTo(QDateTime::currentDateTime()) >= recoverSeconds;
}

ClaimResult takeLock(QLockFile &lock, const QString &path, int recoverSeconds)
{
    lock.setStaleLockTime(0); // the program holds a collection for hours: age alone proves nothing
    if (lock.tryLock(0))
        return {};
    if (lock.error() == QLockFile::LockFailedError &&
        unverifiableAndOld(lock, path, recoverSeconds)) {
        lock.removeStaleLockFile();
        if (lock.tryLock(0))
            return {};
    }
    // After a recovery attempt this is the error of the second try.
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return {32, {}};
    case QLockFile::PermissionError:
        return {5, {}};
    default:
        return {90, QStringLiteral("cannot create the lock file %1").arg(path)};
    }
}

} // namespace

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file not yet created has no canonical path, so its folder is resolved instead. If /a links
    // to /b, /a/new becomes /b/new, the same key as after its creation.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return folder + QLatin1Char('/') + info.fileName();
}

ClaimResult claimOpen(const QString &file, bool writer, int recoverSeconds)
{
    // This adds an entry if there is none; a failed lock must take it out again, or isOpenHere()
    // would report the file as open.
    OpenFile &entry = openFiles()[file];
    if (writer && entry.writers == 0) {
        auto lock = std::make_unique<QLockFile>(lockPath(file));
        const ClaimResult result = takeLock(*lock, lockPath(file), recoverSeconds);
        if (result.code != 0) {
            if (entry.opens == 0)
                openFiles().erase(file);
            return result;
        }
        entry.lock = std::move(lock);
    }
    ++entry.opens;
    if (writer)
        ++entry.writers;
    return {};
}

void releaseOpen(const QString &file, bool writer)
{
    auto it = openFiles().find(file);
    if (it == openFiles().end())
        return;
    OpenFile &entry = it->second;
    --entry.opens;
    // Of two writers, the first to leave keeps the lock in place; the second brings the count to 0
    // and unlocks the file.
    if (writer && --entry.writers == 0)
        entry.lock.reset();
    if (entry.opens <= 0)
        openFiles().erase(it);
}

bool isOpenHere(const QString &file)
{
    return openFiles().count(file) > 0;
}

// Defined here, where QLockFile is a complete type, as destroying the unique_ptr requires.
ExclusiveClaim::ExclusiveClaim() = default;
ExclusiveClaim::ExclusiveClaim(ExclusiveClaim &&) noexcept = default;
ExclusiveClaim::~ExclusiveClaim() = default;

ExclusiveClaim claimExclusive(const QString &file, int recoverSeconds)
{
    ExclusiveClaim claim;
    if (isOpenHere(file)) {
        claim.result = {52, {}};
        return claim;
    }
    claim.lock = std::make_unique<QLockFile>(lockPath(file));
    claim.result = takeLock(*claim.lock, lockPath(file), recoverSeconds);
    if (claim.result.code != 0)
        claim.lock.reset();
    return claim;
}

} // namespace vantrel::store
