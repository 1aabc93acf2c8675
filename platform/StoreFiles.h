#pragma once

#include "platform/RecordStore.h"

#include <QString>

#include <sqlite3.h>

// Whole-file work on collections (create, copy) and the store's error values.

namespace vantrel::store {

StoreError storeError(int code, int fileCode = 0, QString fileText = {});
// The store code for an SQLite result other than success (db may be null).
StoreError sqliteError(int rc, sqlite3 *db);

// An empty collection with every key, put in place of `path` in one step.
StoreError createCollection(const QString &path, int recoverSeconds);
// A checked copy of a collection, put in place of `to` in one step; onto itself: nothing.
StoreError copyCollection(const QString &from, const QString &to);

// Rebuilds a closed collection from its rows into a new file with fresh keys, positions
// kept, and puts it in place: the repair for keys whose pages are damaged.
StoreError rebuildFromRows(const QString &path);

} // namespace vantrel::store
