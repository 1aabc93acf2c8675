/*
 * Registers an SQLite file layer that stands between SQLite and the system's default one and makes
 * one chosen call fail. install() keeps the system's layer, fills in the two method tables and
 * registers its own as the default; xOpen then gives each file it opens the wrapping methods.
 * Those methods forward to the wrapped file, and reads, writes, truncations, syncs and locks first
 * ask strikes() whether to return an error instead. arm(), disarm() and fired() work on the one
 * state that strikes() counts in.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace vantrel::faults {

namespace {

// One state serves all files opened through the layer, so the count runs across a database and its
// journal alike.
struct Armed {
    bool on = false;
    Kind kind = Kind::Read;
    int nth = 0;
    int seen = 0;
    bool fired = false;
};

Armed g_armed;
sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// SQLite hands over a sqlite3_file pointer that is cast to this type, so base must stay the first
// member.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file *real; // the system's file, right after this one
};

sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<FaultFile *>(file)->real;
}

// True when this call is the one to fail.
bool strikes(Kind kind)
{
    if (!g_armed.on || g_armed.fired)
        return false;
    // A full disk is met at writes, so DiskFull counts the calls that ask as Kind::Write.
    const bool matches = g_armed.kind == kind || (g_armed.kind == Kind::DiskFull && kind == Kind::Write);
    // Calls of another kind are not counted. Armed for write 3, seen goes to 1 and 2 while those
    // writes pass, and the third fails; fired then lets all later calls through until the next
    // arm().
    if (!matches || ++g_armed.seen != g_armed.nth)
        return false;
    g_armed.fired = true;
    return true;
}

int xClose(sqlite3_file *f)
{
    const int rc = real(f)->pMethods->xClose(real(f));
    // Null methods tell SQLite that the file is no longer open.
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 at)
{
    return strikes(Kind::Read) ? SQLITE_IOERR_READ : real(f)->pMethods->xRead(real(f), p, n, at);
}
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 at)
{
    // The failing write never reaches the real file, so no part of its data is stored.
    if (strikes(Kind::Write))
        return g_armed.kind == Kind::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    // Truncations share the count with writes: armed for write 2, a write followed by a truncation
    // fails at the truncation.
    return strikes(Kind::Write) ? SQLITE_IOERR_TRUNCATE
                                : real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    return strikes(Kind::Sync) ? SQLITE_IOERR_FSYNC : real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    return strikes(Kind::Lock) ? SQLITE_IOERR_LOCK : real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **p)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    // Shared-memory locks are passed on uncounted; Kind::Lock covers xLock alone.
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file *f, sqlite3_int64 at, int n, void **p)
{
    return real(f)->pMethods->xFetch(real(f), at, n, p);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *f = reinterpret_cast<FaultFile *>(file);
    // The real file's object lies in the same block, in the extra room that szOsFile asks SQLite
    // to allocate.
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    f->base.pMethods = nullptr;
    const int rc = g_system->xOpen(g_system, name, f->real, flags, outFlags);
    // SQLite calls xClose whenever the methods are set, even after a failed open, so they are set
    // exactly when the system's layer set its own.
    if (f->real->pMethods)
        f->base.pMethods = &g_methods;
    return rc;
}
int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_system->xDelete(g_system, name, syncDir);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_system->xAccess(g_system, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return g_system->xFullPathname(g_system, name, n, out);
}
int xRandomness(sqlite3_vfs *, int n, char *out)
{
    return g_system->xRandomness(g_system, n, out);
}
int xSleep(sqlite3_vfs *, int micro)
{
    return g_system->xSleep(g_system, micro);
}
int xCurrentTime(sqlite3_vfs *, double *out)
{
    return g_system->xCurrentTime(g_system, out);
}
int xGetLastError(sqlite3_vfs *, int n, char *out)
{
    return g_system->xGetLastError(g_system, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_system->xCurrentTimeInt64(g_system, out);
}

} // namespace

void install()
{
    if (g_system)
        return;
    // Must come before registering: afterwards the default would be this layer, and it would
    // forward to itself.
    g_system = sqlite3_vfs_find(nullptr);
    // The values follow the member order of sqlite3_io_methods; version 3 includes xFetch and
    // xUnfetch.
    g_methods = {3,        xClose,     xRead,   xWrite,           xTruncate,
                 xSync,    xFileSize,  xLock,   xUnlock,          xCheckReservedLock,
                 xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                 xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    // With a 16-byte FaultFile and a system file of 120 bytes, SQLite allocates 136 for each file.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_system->szOsFile;
    g_vfs.mxPathname = g_system->mxPathname;
    g_vfs.zName = "vantrel-faults";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // SQLite keeps the pointer, not a copy, so g_vfs has to live as long as the process uses it.
    sqlite3_vfs_register(&g_vfs, 1);
}

void arm(Kind kind, int nth)
{
    // Restarts the count and clears fired, so calls made earlier, as in preparing a scene, do not
    // matter.
    g_armed = {true, kind, nth, 0, false};
}

void disarm()
{
    // Leaves fired as it is, so fired() still answers for the last armed fault.
    g_armed.on = false;
}

bool fired()
{
    return g_armed.fired;
}

const char *name(Kind kind)
{
    switch (kind) {
    case Kind::Read:
        return "read";
    case Kind::Write:
        return "write";
    case Kind::Sync:
        return "sync";
    case Kind::Lock:
        return "lock";
    case Kind::DiskFull:
        return "full disk";
    }
    return "?";
}

} // namespace vantrel::faults
