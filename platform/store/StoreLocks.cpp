#include "platform/store/StoreLocks.h"

#include "platform/store/StoreFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace vantrel::store {

namespace {

struct OpenFile {
    int opens = 0;
    int writers = 0;
    std::unique_ptr<QLockFile> lock; // while writers > 0
};

// The opens of this process: a collection may be opened on a thread of its own (a start-up
// that reads it while the splash shows) as others are looked at on the window's.
std::mutex &openFilesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, OpenFile> &openFiles()
{
    static std::map<QString, OpenFile> files;
    return files;
}

// How old an unreadable lock file that nobody keeps locked must be to count as left over.
constexpr qint64 kUnlockedLockSeconds = 2;

struct LockHolder {
    bool readable = false;
    qint64 pid = 0;
    QString host;
    QString app;
};

LockHolder lockHolder(const QLockFile &lock)
{
    LockHolder holder;
    holder.readable = lock.getLockInfo(&holder.pid, &holder.host, &holder.app);
    return holder;
}

// Qt itself removes a lock whose process is gone on this machine (or since a reboot).
// What it cannot check is a lock file it cannot read, or one from another machine:
// those are only given up after the caller asked for recovery, and only once the lock
// has aged (an unreadable one that nobody holds the system's lock on, after a moment).
bool unverifiableAndOld(const LockHolder &holder, const QString &path, int recoverSeconds)
{
    if (recoverSeconds <= 0)
        return false;
    if (holder.readable && (holder.host.isEmpty() || holder.host == QSysInfo::machineHostName()))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    if (!modified.isValid())
        return false;
    const qint64 age = modified.secsTo(QDateTime::currentDateTime());
    // A holder on this machine keeps its lock file locked by the system while it lives: an
    // unreadable one nobody keeps locked was left by a program killed as it wrote it. It
    // is only young for the moment between another program's creating and locking it.
    if (!holder.readable && age >= kUnlockedLockSeconds && !isLockHeld(path))
        return true;
    return age >= recoverSeconds;
}

// Who keeps the file: what a user needs to find the other copy, or the lock file to remove.
QString holderText(const LockHolder &holder, const QString &path)
{
    const QString lockFile = QDir::toNativeSeparators(path);
    if (!holder.readable)
        return QStringLiteral("The lock file %1 cannot be read; it is taken over once nothing "
                              "holds it, or once it is older than the recovery time.")
            .arg(lockFile);
    const QString host = holder.host.isEmpty() ? QSysInfo::machineHostName() : holder.host;
    return QStringLiteral("The lock file %1 is held by process %2 (%3) on host %4.")
        .arg(lockFile)
        .arg(holder.pid)
        .arg(holder.app.isEmpty() ? QStringLiteral("unnamed") : holder.app, host);
}

StoreError takeLock(QLockFile &lock, const QString &path, int recoverSeconds, int waitMs = 0)
{
    lock.setStaleLockTime(0); // the program holds a collection for hours: age alone proves nothing
    if (lock.tryLock(waitMs))
        return {};
    if (lock.error() == QLockFile::LockFailedError &&
        unverifiableAndOld(lockHolder(lock), path, recoverSeconds)) {
        lock.removeStaleLockFile();
        if (lock.tryLock(0))
            return {};
    }
    switch (lock.error()) {
    case QLockFile::LockFailedError: {
        StoreError e = storeError(StoreCode::FileLocked);
        e.detail = holderText(lockHolder(lock), path);
        return e;
    }
    case QLockFile::PermissionError:
        return storeError(StoreCode::AccessDenied);
    default:
        return storeError(StoreCode::FileSystemError, 0,
                          QStringLiteral("cannot create the lock file %1").arg(path));
    }
}

} // namespace

QString lockPath(const QString &file)
{
    return file + QStringLiteral(".lock");
}

// As Qt does on its lock files for as long as it holds them. Non-blocking: a FIFO of that
// name must not stop the check.
bool isLockHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return folder + QLatin1Char('/') + info.fileName();
}

StoreError claimOpen(const QString &file, bool writer, int recoverSeconds)
{
    const std::lock_guard<std::mutex> guard(openFilesMutex());
    OpenFile &entry = openFiles()[file];
    if (writer && entry.writers == 0) {
        auto lock = std::make_unique<QLockFile>(lockPath(file));
        StoreError refused = takeLock(*lock, lockPath(file), recoverSeconds);
        if (refused.code != 0) {
            if (entry.opens == 0)
                openFiles().erase(file);
            return refused;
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
    const std::lock_guard<std::mutex> guard(openFilesMutex());
    auto it = openFiles().find(file);
    if (it == openFiles().end())
        return;
    OpenFile &entry = it->second;
    --entry.opens;
    if (writer && --entry.writers == 0)
        entry.lock.reset();
    if (entry.opens <= 0)
        openFiles().erase(it);
}

bool isOpenHere(const QString &file)
{
    const std::lock_guard<std::mutex> guard(openFilesMutex());
    return openFiles().count(file) > 0;
}

ExclusiveClaim::ExclusiveClaim() = default;
ExclusiveClaim::ExclusiveClaim(ExclusiveClaim &&) noexcept = default;
ExclusiveClaim &ExclusiveClaim::operator=(ExclusiveClaim &&) noexcept = default;
ExclusiveClaim::~ExclusiveClaim() = default;

ExclusiveClaim claimExclusive(const QString &file, int recoverSeconds, int waitMs)
{
    ExclusiveClaim claim;
    if (isOpenHere(file)) {
        claim.error = storeError(StoreCode::FileAlreadyOpen);
        return claim;
    }
    claim.lock = std::make_unique<QLockFile>(lockPath(file));
    claim.error = takeLock(*claim.lock, lockPath(file), recoverSeconds, waitMs);
    if (claim.error.code != 0)
        claim.lock.reset();
    return claim;
}

} // namespace vantrel::store
