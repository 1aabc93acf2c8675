#pragma once

#include "platform/store/RecordStore.h"
#include "platform/store/StoreLocks.h"

#include <QFile>
#include <QString>

// Where a writer may put a file, and how it puts it there. Every writer of the program (a
// collection made, copied, rebuilt or imported; a comma-delimited file; a PDF) builds its
// file under a temporary name beside the target and puts it in place with one rename, after
// the same check of the target: a reader of the target sees the old file or the whole new
// one, and nothing is ever written through a link or onto a device.

namespace vantrel::store {

enum class WriteKind {
    Collection, // may replace a collection
    OtherFile,  // a comma-delimited file, a PDF: never in place of a collection
};

// Whether a writer may make or replace `path`: {} for a new name, a regular file, or a
// symbolic link (the link itself is then replaced, never what it points at). Refused with 5
// (Access Denied) and a detail that says why: a folder; a device, FIFO or socket; a name of
// a collection's lock file or journal; a link to a collection; and for OtherFile, a
// collection. 2 for a blank name, 3 when the folder does not exist.
[[nodiscard]] StoreError checkWriteTarget(const QString &path, WriteKind kind);

// What to tell of a failed write: the detail where the error has one (why the target was
// refused), else the store's text with the file system's ("File System Error (disk full)").
QString writeErrorText(const StoreError &error);

// The name a writer replaces: the folder's links resolved, the last name kept as it is (a
// link there is replaced, not followed).
QString writtenPath(const QString &path);

// A free hidden name beside `target` for the file that is to replace it:
// "<folder>/.<name>.<16 hex digits>.tmp".
QString temporaryBeside(const QString &target);

// Removes a file with the journal and other side files SQLite may have left beside it.
void removeWithSideFiles(const QString &path);

// The finished `temporary` (closed) takes the place of `target` (a writtenPath): synced
// first, so that after a crash the target is either the old file or the complete new one;
// the target checked again just before, so nothing that appeared there meanwhile is
// replaced. A journal left by a crash beside the target goes first: beside the new file
// SQLite would roll it back into pages it never came from. On failure the temporary is removed.
[[nodiscard]] StoreError putInPlace(const QString &temporary, const QString &target,
                                    WriteKind kind);

// The temporary files that writers killed on the way left in the folder of `target` (with
// their journals): those of `target` itself, whose claim the caller holds, and those of any
// other name whose claim can be taken now, so that their writer has gone. An import's work
// files ("NAME.a1b2c3.part" and what goes with it) are the import's to clean.
void removeAbandonedTemporaries(const QString &target);

// A file other than a collection (a CSV, a PDF) written as collections are: opened under a
// temporary name beside the target after the target's check and claim, put in place by
// commit(). Unlike QSaveFile it never writes through a symbolic link. Destroyed without a
// commit, it leaves nothing behind.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString &target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Write-only, with any further flags in `mode` (Unbuffered, say).
    [[nodiscard]] StoreError open(QIODevice::OpenMode mode = {});
    // The temporary file, open for writing after open() succeeded.
    QFile &device() { return m_file; }
    // A write to device() that failed so far (code 90 with the file system's error), or {}.
    [[nodiscard]] StoreError writeError() const;
    [[nodiscard]] StoreError commit();
    void cancel();

private:
    QString m_target;
    QString m_temporary;
    QFile m_file;
    ExclusiveClaim m_claim;
};

} // namespace vantrel::store
