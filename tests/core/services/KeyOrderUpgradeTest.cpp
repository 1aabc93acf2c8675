// A collection whose keys were built in the byte order of earlier versions is re-keyed in the
// language order by the checked open, once: the file's index definitions name the order.

#include "data/services/CsvConversion.h"
#include "data/services/FileChecks.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"
#include "support/CollectionFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QFile>

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Titles with Windows-1252 letters, chosen so that the two orders disagree: by bytes \xC9 and \xD6
// come after Z, by language they sort beside E and O. A literal is split where the next letter is
// a hex digit, since "\xDFe" would read as one longer escape.
const std::vector<std::string> kTitles = {"Zeta", "\xD6mega",
                                          "Stra\xDF"
                                          "e",
                                          "\xC9"
                                          "ditions",
                                          "alpha"};
const std::vector<std::string> kTitleOrder = {"alpha",
                                              "\xC9"
                                              "ditions",
                                              "\xD6mega",
                                              "Stra\xDF"
                                              "e",
                                              "Zeta"};

// A file that cannot be opened reads as empty, so two missing files would compare equal; assert
// that both were written before comparing them.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The index definitions of the file, by name.
std::vector<std::pair<std::string, std::string>> indexSql(const QString &path)
{
    sqlite3 *db = nullptr;
    std::vector<std::pair<std::string, std::string>> out;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    // SQLite keeps a NULL sql for the indexes it makes itself, and a std::string cannot be built
    // from that null pointer, hence the filter.
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND "
                                 "sql IS NOT NULL ORDER BY name",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                         reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
    // The statement goes before the connection: sqlite3_close refuses while a statement is still
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// The index definitions of this version's layout, which name the language order.
std::vector<std::pair<std::string, std::string>> layoutIndexSql()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const KeyInfo &key : keyTable())
        if (!store::indexName(key.id).empty()) {
            // Guards the whole fixture: if the layout did not name this collation, keyInByteOrder
            // would find nothing to replace and its file would equal a current one.
            EXPECT_NE(store::createIndexSql(key.id).find(store::kNoCaseCollation),
                      std::string::npos);
            out.emplace_back(store::indexName(key.id), store::createIndexSql(key.id));
        }
    // Sorted by name to match the ORDER BY in indexSql, so the two lists compare element by
    // element.
    std::sort(out.begin(), out.end());
    return out;
}

// The keys as an earlier version built them: the same indexes over the byte order of
// upper-cased text.
void keyInByteOrder(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // SQLite knows custom collations per connection and needs the named one to build an index, so
    // this comes before the first CREATE INDEX.
    store::configureConnection(db);
    for (const KeyInfo &key : keyTable()) {
        const std::string &name = store::indexName(key.id);
        if (name.empty())
            continue;
        std::string sql = store::createIndexSql(key.id);
        const std::string now = std::string("COLLATE ") + store::kNoCaseCollation;
        const std::string before = std::string("COLLATE ") + store::kByteNoCaseCollation;
        // Replaces each occurrence, as a key over several columns may name the collation more than
        // once. The loop ends only because the new text does not contain the old.
        for (std::size_t at; (at = sql.find(now)) != std::string::npos;)
            sql.replace(at, now.size(), before);
        // The new index takes the same name, so the old one has to go first. A failed ASSERT here
        // leaves this helper only, not the test that called it.
        ASSERT_EQ(sqlite3_exec(db, ("DROP INDEX " + name).c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
}

class KeyOrderUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.setPath(path);
        vantrel::testing::writeTitles(path, kTitles);
    }

    std::vector<std::string> titlesInKeyOrder()
    {
        std::vector<std::string> titles;
        // Needs a file that is already open, so each test calls this after a successful open.
        EXPECT_EQ(file.setKeyOrder(KeyId::TITLEKEYKEY), 0);
        // Any code but 0 ends the walk, so a read fault shows up as a list that is too short.
        while (file.next() == 0)
            titles.emplace_back(rec.text(Field::TITLE));
        return titles;
    }

    // Declaration order matters: path is built from folder, and file holds on to rec, so each must
    // come after what it uses.
    TestFolder folder;
    ScriptedPlatform scripted;
    EntryRecord rec;
    RecordFile file{rec};
    QString path = folder.file("c.vtl");
};

TEST_F(KeyOrderUpgrade, AFileOfThisVersionOpensWithoutARebuildInTheLanguageOrder)
{
    EXPECT_EQ(indexSql(path), layoutIndexSql());
    EXPECT_TRUE(checkOpen(file).opened());
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(titlesInKeyOrder(), kTitleOrder);
}

TEST_F(KeyOrderUpgrade, AFileKeyedInByteOrderIsReKeyedOnceWhenTheUserSaysYes)
{
    keyInByteOrder(path);
    const OpenCheck asked = checkOpen(file);
    ASSERT_EQ(asked.verdict, OpenVerdict::KeysNeedRebuild);
    EXPECT_EQ(asked.message.id, 2);
    // The user's Yes to the question.
    ASSERT_TRUE(rebuildKeysAndOpen(file).opened());
    EXPECT_EQ(titlesInKeyOrder(), kTitleOrder);
    // Closed so that the next check opens the file afresh and judges what the rebuild left on
    // disk.
    ASSERT_EQ(file.close(), 0);

    // Every index is the layout's own now, and the next open asks nothing.
    EXPECT_EQ(indexSql(path), layoutIndexSql());
    EXPECT_TRUE(checkOpen(file).opened());
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(titlesInKeyOrder(), kTitleOrder);
}

TEST_F(KeyOrderUpgrade, AByteOrderedFileExportsAsItIsWithoutARebuild)
{
    // The converters read in file order: an old file gives the same CSV and stays untouched.
    ASSERT_TRUE(convertToCsv(path, folder.file("now.csv")).ok());
    keyInByteOrder(path);
    const auto before = indexSql(path);
    const ConversionResult exported = convertToCsv(path, folder.file("old.csv"));
    ASSERT_TRUE(exported.ok()) << exported.message().toStdString();
    // Five titles give six records: the export also counts the header record that opens the file.
    EXPECT_EQ(exported.records, static_cast<int>(kTitles.size()) + 1);
    EXPECT_EQ(contents(folder.file("old.csv")), contents(folder.file("now.csv")));
    // Unchanged definitions prove that the export did not quietly rebuild the keys.
    EXPECT_EQ(indexSql(path), before);
    EXPECT_TRUE(scripted.messages.empty());
}

} // namespace
