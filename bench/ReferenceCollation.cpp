#include "platform/store/StoreSchema.h"

#include <sqlite3ext.h>

// A loadable SQLite extension with the store's two collations, so that the sqlite3 shell
// can write rows into a collection and build its indexes: the references of the write
// benchmarks then do the same index work as the store, with the same comparison.

SQLITE_EXTENSION_INIT1

namespace {

int collateCase(void *, int aLength, const void *a, int bLength, const void *b)
{
    return vantrel::store::compareStored(static_cast<const unsigned char *>(a), aLength,
                                         static_cast<const unsigned char *>(b), bLength, false);
}

int collateNoCase(void *, int aLength, const void *a, int bLength, const void *b)
{
    return vantrel::store::compareStored(static_cast<const unsigned char *>(a), aLength,
                                         static_cast<const unsigned char *>(b), bLength, true);
}

} // namespace

extern "C" int sqlite3_extension_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    int rc = sqlite3_create_collation(db, vantrel::store::kCaseCollation, SQLITE_UTF8, nullptr,
                                      collateCase);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, vantrel::store::kNoCaseCollation, SQLITE_UTF8, nullptr,
                                      collateNoCase);
    return rc;
}
