#pragma once

#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"

#include <QString>

#include <sqlite3.h>

// Whole-file work on collections (create, copy) and the store's error values.

namespace vantrel::store {

[[nodiscard]] StoreError storeError(int code, int fileCode = 0, QString fileText = {});
// The store code for an SQLite result other than success (db may be null).
[[nodiscard]] StoreError sqliteError(int rc, sqlite3 *db);
// What an inspection found: none for a sound collection, 46, 47, or 90 with SQLite's code.
[[nodiscard]] StoreError inspectionError(const Inspection &found);

// Before a file is read: 2 when it is missing (3 when its folder is missing too), 5 when
// it is a folder, 90 when it is anything else but a regular file (a pipe, a device, a
// socket: opening one could wait for ever).
[[nodiscard]] StoreError checkExistingFile(const QString &path);

// Rolls back the journal a crashed save left beside `path` (a canonical path) through a
// connection that may write; 90 telling how to recover when the file or its folder may
// not be written.
[[nodiscard]] StoreError rollBackInterruptedSave(const QString &path);

// Each of these writes its file beside the target and puts it in place with putInPlace
// (WriteTargets.h), after the target's check.

// An empty collection with every key, put in place of `path` in one step.
[[nodiscard]] StoreError createCollection(const QString &path, int recoverSeconds);
// A checked copy of a collection, put in place of `to` in one step; onto itself: nothing.
[[nodiscard]] StoreError copyCollection(const QString &from, const QString &to);

// Rebuilds a closed collection from its rows into a new file with fresh keys, positions
// kept, and puts it in place: the repair for keys whose pages are damaged.
[[nodiscard]] StoreError rebuildFromRows(const QString &path);

} // namespace vantrel::store
