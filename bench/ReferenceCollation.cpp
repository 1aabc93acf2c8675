#include "platform/store/StoreSchema.h"

#include <sqlite3ext.h>

// A loadable SQLite extension with the store's collations, so that the sqlite3 shell
// can write rows into a collection and build its indexes: the references of the write
// benchmarks then do the same index work as the store, with the same comparison.

SQLITE_EXTENSION_INIT1

namespace {

using vantrel::store::StoredOrder;

template <StoredOrder order>
int collate(void *, int aLength, const void *a, int bLength, const void *b)
{
    return vantrel::store::compareStored(static_cast<const unsigned char *>(a), aLength,
                                         static_cast<const unsigned char *>(b), bLength, order);
}

} // namespace

extern "C" int sqlite3_extension_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    int rc = sqlite3_create_collation(db, vantrel::store::kCaseCollation, SQLITE_UTF8, nullptr,
                                      collate<StoredOrder::Bytes>);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, vantrel::store::kNoCaseCollation, SQLITE_UTF8, nullptr,
                                      collate<StoredOrder::NoCase>);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, vantrel::store::kByteNoCaseCollation, SQLITE_UTF8,
                                      nullptr, collate<StoredOrder::BytesNoCase>);
    return rc;
}
