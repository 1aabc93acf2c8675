/*
 * Puts a finished file in the place of a target by building it under a hidden temporary name in
 * the same folder and renaming it over the target. ReplacementFile::open() checks the target,
 * claims its resolved name, clears leftovers and creates the temporary, in that order; commit()
 * flushes, closes and hands over to putInPlace(), which checks again before the rename. The claim
 * is held from open() until commit() or cancel(), and it lets removeAbandonedTemporaries() tell a
 * dead writer's file from a live one's. Failures travel as StoreError values, code 0 meaning
 * success.
 */
#include "platform/store/WriteTargets.h"

#include "platform/store/CollectionMark.h"
#include "platform/store/StoreFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantrel::store {

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

constexpr int kRecoverSeconds = 10;

// The detail is a whole sentence, because writeErrorText() shows it in place of the store's own
// text.
StoreError refusal(const QString &detail)
{
    StoreError e = storeError(StoreCode::AccessDenied);
    e.detail = detail;
    return e;
}

// A read-only descriptor is enough for fsync. With `folder` set, the entries of the directory are
// synced, which is what makes a rename in it last through a crash.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(nativeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The files SQLite keeps beside a collection, and the program's lock: a writer that put a
// file under one of these names would hand the collection a journal it never wrote (rolled
// back into it at the next open) or take its lock away from the copy that holds it.
struct SideFile {
    const char *suffix;
    const char *what;
};
constexpr SideFile kSideFiles[] = {
    {"-journal", "the journal"},
    {"-wal", "a journal"},
    {"-shm", "a journal"},
    {".lock", "the lock file"},
};

// Judges by the name alone, so a journal name beside a collection is refused even while no such
// journal exists.
StoreError checkSideFileName(const QString &path)
{
    for (const SideFile &side : kSideFiles) {
        const QLatin1String suffix(side.suffix);
        // A name that is nothing but the suffix, such as ".lock", belongs to no file and is passed
        // over.
        if (!path.endsWith(suffix) || QFileInfo(path).fileName().size() <= suffix.size())
            continue;
        const QString owner = path.left(path.size() - suffix.size());
        if (isCollectionFile(owner))
            return refusal(QStringLiteral("%1 is %2 of the Vantrel collection %3: it is not "
                                          "replaced.")
                               .arg(shown(path), QLatin1String(side.what), shown(owner)));
        // Reached when the owner is not a collection: a lock may guard another kind of file, so
        // here it is the holder that counts.
        if (suffix == QLatin1String(".lock") && isLockHeld(path))
            return refusal(QStringLiteral("%1 is a lock file that a running program holds: it "
                                          "is not replaced.")
                               .arg(shown(path)));
    }
    return {};
}

// In one step, so that a reader of `to` sees the old file or the new one: 5 when that is not
// allowed, 90 for any other failure.
StoreError renameOver(const QString &from, const QString &to)
{
    if (std::rename(nativeName(from).constData(), nativeName(to).constData()) == 0)
        return {};
    // Taken at once, before a later call can change errno.
    const int err = errno;
    if (err == EACCES || err == EPERM)
        return storeError(StoreCode::AccessDenied);
    return storeError(StoreCode::FileSystemError, err, QString::fromLocal8Bit(std::strerror(err)));
}

} // namespace

StoreError checkWriteTarget(const QString &path, WriteKind kind)
{
    if (path.trimmed().isEmpty())
        return storeError(StoreCode::FileNotFound);
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir())
        return storeError(StoreCode::PathNotFound);
    if (StoreError e = checkSideFileName(path); e.code != 0)
        return e;
    // lstat looks at the link itself, so a link whose target is missing still counts as something
    // that stands there.
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) != 0)
        return {}; // a new name (or one the writer cannot make, which it then says)
    if (S_ISLNK(st.st_mode)) {
        if (isCollectionFile(path))
            return refusal(QStringLiteral("%1 is a link to the Vantrel collection %2: neither is "
                                          "replaced.")
                               .arg(shown(path), shown(info.symLinkTarget())));
        return {};
    }
    if (S_ISDIR(st.st_mode))
        return refusal(QStringLiteral("%1 is a folder.").arg(shown(path)));
    if (!S_ISREG(st.st_mode))
        return refusal(QStringLiteral("%1 is not a regular file (it is a device, a pipe or a "
                                      "socket): nothing is written onto it.")
                           .arg(shown(path)));
    if (kind == WriteKind::OtherFile && isCollectionFile(path))
        return refusal(
            QStringLiteral("%1 is a Vantrel collection: it is not replaced.").arg(shown(path)));
    return {};
}

QString writeErrorText(const StoreError &error)
{
    if (!error.detail.isEmpty())
        return error.detail;
    if (error.code == StoreCode::FileSystemError && !error.fileText.isEmpty())
        return error.text + QStringLiteral(" (") + error.fileText + QLatin1Char(')');
    return error.text;
}

QString writtenPath(const QString &path)
{
    const QFileInfo info(path);
    // Two spellings of one folder come out as the same path, so their writers meet at the same
    // claim. canonicalFilePath() is empty for a folder that does not exist, and then the absolute
    // path serves.
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = info.absolutePath();
    // The root folder already ends in a slash; any other needs one before the name.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + info.fileName();
}

QString temporaryBeside(const QString &target)
{
    const QFileInfo info(target);
    for (;;) {
        // The number is padded to 16 digits, 255 giving "00000000000000ff", because
        // removeAbandonedTemporaries() recognises exactly that length.
        const QString name =
            QStringLiteral("%1/.%2.%3.tmp")
                .arg(info.absolutePath(), info.fileName())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        // exists() follows links and reports a dangling one as missing, hence the second test.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

void removeWithSideFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

StoreError putInPlace(const QString &temporary, const QString &target, WriteKind kind)
{
    if (!syncPath(temporary, false)) {
        removeWithSideFiles(temporary);
        return storeError(StoreCode::FileSystemError, EIO,
                          QStringLiteral("cannot sync %1").arg(shown(temporary)));
    }
    if (StoreError e = checkWriteTarget(target, kind); e.code != 0) {
        removeWithSideFiles(temporary);
        return e;
    }
    // Only after the check has passed, so that a refused target keeps its journals.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
    if (StoreError e = renameOver(temporary, target); e.code != 0) {
        removeWithSideFiles(temporary);
        return e;
    }
    // The rename has already taken effect, so a folder that cannot be synced is not reported as a
    // failed write.
    syncPath(QFileInfo(target).absolutePath(), true);
    return {};
}

void removeAbandonedTemporaries(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder(info.absolutePath());
    // ".a.csv.00000000000000ff.tmp-wal" yields "a.csv", the name whose claim decides whether the
    // file may go.
    static const QRegularExpression temporaryName(
        QStringLiteral("^\\.(.+)\\.[0-9a-f]{16}\\.tmp(-journal|-wal|-shm)?$"));
    // Grouped by target, so that one claim covers a temporary and its journals together.
    std::map<QString, QStringList> byTarget;
    for (const QString &name :
         folder.entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = temporaryName.match(name);
        if (match.hasMatch() && !match.captured(1).endsWith(QLatin1String(".part")))
            byTarget[match.captured(1)] << name;
    }
    for (const auto &[of, names] : byTarget) {
        ExclusiveClaim claim;
        // For the target's own name the claim stays empty, since the caller already holds it.
        if (of != info.fileName()) {
            // As the checked open recovers a lock: one left half-written by a writer killed
            // as it made it counts as left over once nobody holds it and it has aged.
            claim = claimExclusive(folder.filePath(of), kRecoverSeconds, 0);
            if (claim.error.code != 0)
                continue; // its writer still runs
        }
        for (const QString &name : names)
            QFile::remove(folder.filePath(name));
    }
}

ReplacementFile::ReplacementFile(const QString &target) : m_target(target) {}

ReplacementFile::~ReplacementFile()
{
    cancel();
}

StoreError ReplacementFile::open(QIODevice::OpenMode mode)
{
    // Opening again drops whatever an earlier open() left unfinished.
    cancel();
    if (StoreError e = checkWriteTarget(m_target, WriteKind::OtherFile); e.code != 0)
        return e;
    const QString written = writtenPath(m_target);
    // The claim has to come before the clean-up, which takes every temporary of this name for a
    // leftover and would delete that of a running writer.
    m_claim = claimExclusive(written, 0);
    if (m_claim.error.code != 0)
        return std::exchange(m_claim, {}).error;
    removeAbandonedTemporaries(written);
    m_temporary = temporaryBeside(written);
    m_file.setFileName(m_temporary);
    // NewOnly makes the open fail if the name was taken after temporaryBeside() looked.
    const bool opened = m_file.open(mode | QIODevice::WriteOnly | QIODevice::NewOnly);
    // A file replaced keeps who may read it (a CSV of private notes stays private); a link
    // replaced gives way to a new file.
    struct stat old {};
    // Done while the file is still empty, so its contents are never readable under wider
    // permissions than the old file had. The mask drops the file type: 0100600 becomes 0600.
    if (opened && ::lstat(nativeName(written).constData(), &old) == 0 && S_ISREG(old.st_mode))
        static_cast<void>(::fchmod(m_file.handle(), old.st_mode & 07777));
    if (!opened) {
        const StoreError e =
            !QFileInfo(QFileInfo(written).absolutePath()).isWritable()
                ? storeError(StoreCode::AccessDenied)
                : storeError(StoreCode::FileSystemError, static_cast<int>(m_file.error()),
                             m_file.errorString());
        cancel();
        return e;
    }
    return {};
}

StoreError ReplacementFile::commit()
{
    if (!m_file.isOpen())
        return storeError(StoreCode::FileNotOpen);
    // error() also catches an earlier failed write that the caller did not notice.
    const bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
    // Built before close(), which can reset the file's error.
    const StoreError failure = storeError(StoreCode::FileSystemError,
                                          static_cast<int>(m_file.error()), m_file.errorString());
    m_file.close();
    if (!written) {
        cancel();
        return failure;
    }
    const StoreError e = putInPlace(m_temporary, writtenPath(m_target), WriteKind::OtherFile);
    // putInPlace() has either renamed the temporary or removed it, so the name is forgotten and a
    // later cancel() has nothing to delete.
    m_temporary.clear();
    m_claim = {};
    return e;
}

StoreError ReplacementFile::writeError() const
{
    if (m_file.error() == QFileDevice::NoError)
        return {};
    return storeError(StoreCode::FileSystemError, static_cast<int>(m_file.error()),
                      m_file.errorString());
}

// May be called at any time and repeatedly: each step is skipped or harmless when there is nothing
// to undo. The claim goes last, after the temporary is gone.
void ReplacementFile::cancel()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_temporary.isEmpty())
        QFile::remove(std::exchange(m_temporary, QString()));
    m_claim = {};
}

} // namespace vantrel::store
