// The load reads the fields the lists show and leaves the other fields to a check of whole
// records that runs beside it: damage anywhere in a record still keeps the collection from
// being used, and nothing is purged.

#include "data/session/Collection.h"
#include "platform/store/StoreSchema.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

using vantrel::testing::Entry;

// Changes the file behind the store's back, as another tool or damage would.
void change(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(store::configureConnection(db), SQLITE_OK); // the keys' collations
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::int64_t rowCount(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM entry", -1, &stmt, nullptr);
    const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

TEST(LoadCheck, DamageInAFieldNoListShowsStopsTheLoadBeforeThePurge)
{
    const struct {
        const char *sql;
        const char *fault;
    } cases[] = {
        {"UPDATE entry SET contents = x'00' WHERE rowid = 101",
         "record 101: a value out of range in contents"},
        {"UPDATE entry SET changedtime = 1e12 WHERE rowid = 30",
         "record 30: a value out of range in changedtime"},
        // The first damage in file order is the one reported, wherever the check met it.
        {"UPDATE entry SET buyprice = 'x' WHERE rowid = 110; UPDATE entry SET titlekey = "
         "x'41' WHERE rowid = 45",
         "record 45: a value out of range in titlekey"},
    };
    for (const auto &damage : cases) {
        SCOPED_TRACE(damage.sql);
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("damaged.vtl"));
        std::vector<Entry> entries;
        for (int i = 0; i < 120; ++i)
            entries.push_back({.title = "Title " + std::to_string(i),
                               .deleted = static_cast<std::uint8_t>(i % 7 == 0 ? 1 : 0)});
        vantrel::testing::writeCollection(path, entries);
        change(path, damage.sql);

        Collection c;
        c.file().setPath(path);
        ASSERT_EQ(c.file().open(), 0);
        const LoadResult result = c.load(ListKey::TitleKey);
        EXPECT_EQ(result.outcome, LoadOutcome::Damaged);
        EXPECT_EQ(result.error.code, StoreCode::FileSystemError);
        EXPECT_EQ(result.error.fileText.toStdString(), damage.fault);
        EXPECT_TRUE(c.lists().allRows().empty());
        EXPECT_FALSE(c.file().isOpen());
        EXPECT_EQ(rowCount(path), 121) << "the deleted versions stay on file";
    }
}

} // namespace
