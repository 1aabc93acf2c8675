#pragma once

#include "platform/store/RecordStore.h"

#include <QString>

#include <memory>

class QLockFile;

// Who may write a collection file. One running copy of the program holds a lock file
// beside the collection ("<file>.lock") while it has the file open for writing; opens
// inside this process share that lock, so a converter may read the file the main
// window holds.

namespace vantrel::store {

// The name every opener of the same file agrees on (symbolic links resolved).
QString canonicalPath(const QString &path);

// Records an open of `file` in this process; a writer also takes (or shares) the lock.
// 32 when another process holds it, 5 when the lock file may not be made, 90 when it
// cannot be made for another reason.
// recoverSeconds > 0: a lock whose holder cannot be checked (unreadable, from another
// machine) and that is older than that many seconds counts as left over and is removed.
[[nodiscard]] StoreError claimOpen(const QString &file, bool writer, int recoverSeconds);
void releaseOpen(const QString &file, bool writer);
bool isOpenHere(const QString &file);

// Sole use of `file` for replacing it (create, copy onto it): refused while the file is
// open in this process (52) or locked by another (32). The lock goes with the handle.
struct ExclusiveClaim {
    StoreError error;
    std::unique_ptr<QLockFile> lock;
    ExclusiveClaim();
    ExclusiveClaim(ExclusiveClaim &&) noexcept;
    ExclusiveClaim &operator=(ExclusiveClaim &&) noexcept;
    ~ExclusiveClaim();
};
// A claim may meet another's look at whether a writer is gone (which holds the lock for a
// moment): a writer waits that long for it.
inline constexpr int kClaimWaitMs = 500;
// `waitMs`: how long a lock another holds is waited for; 0 for such a look itself.
[[nodiscard]] ExclusiveClaim claimExclusive(const QString &file, int recoverSeconds,
                                            int waitMs = kClaimWaitMs);

// The lock file of `file` ("<file>.lock"), and whether a running program holds the system's
// lock on such a file now.
QString lockPath(const QString &file);
bool isLockHeld(const QString &lockFile);

} // namespace vantrel::store
