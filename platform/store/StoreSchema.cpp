#include "platform/store/StoreSchema.h"

#include "data/record/Cp1252.h"
#include "data/record/TextOrder.h"
#include "platform/store/BuildPageCache.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

namespace vantrel::store {

namespace {

// One Windows-1252 byte from UTF-8 text. Text that is not valid UTF-8 (a file edited
// by another tool) still gives a fixed byte per sequence, so the order stays total.
inline unsigned char nextCp1252(const unsigned char *&p, const unsigned char *end)
{
    if (*p < 0x80)
        return *p++;
    // Here a four-byte form counts as a '?' for each of its bytes (where a read gives one
    // '?' for it): the order the indexes of existing files were built in.
    if (*p >= 0xF0) {
        ++p;
        return '?';
    }
    return cp1252::readUtf8Char(p, end).value_or('?');
}

template <StoredOrder order>
int collate(void *, int aLength, const void *a, int bLength, const void *b)
{
    return compareStored(static_cast<const unsigned char *>(a), aLength,
                         static_cast<const unsigned char *>(b), bLength, order);
}

// Stored UTF-8 as the Windows-1252 bytes it reads as: in `small` while they fit, else in `large`.
std::string_view cp1252Text(const unsigned char *p, const unsigned char *end,
                            std::array<char, 256> &small, std::string &large)
{
    std::size_t n = 0;
    while (p != end && n < small.size())
        small[n++] = static_cast<char>(nextCp1252(p, end));
    if (p == end)
        return {small.data(), n};
    large.assign(small.data(), n);
    while (p != end)
        large += static_cast<char>(nextCp1252(p, end));
    return large;
}

// Keys that are declared but that nothing reads: an index would only cost time at every
// write. Read in their order, they are sorted on the spot.
bool isUnread(KeyId id)
{
    return id == KeyId::CREATEDKEY || id == KeyId::DELETEKEY || id == KeyId::GIVENTOKEY ||
           id == KeyId::DATEGIVENKEY;
}

bool isText(Field f)
{
    return fieldInfo(f).type == FieldType::Text;
}

std::string componentOrder(const KeyInfo &key, int i)
{
    const Field f = key.components[i];
    std::string s = fieldInfo(f).column;
    if (isText(f))
        s += std::string(" COLLATE ") + (key.noCase ? kNoCaseCollation : kCaseCollation);
    return s;
}

// The rows an opt key leaves out have every component blank or zero.
std::string optCondition(const KeyInfo &key)
{
    std::string s;
    for (int i = 0; i < key.componentCount; ++i) {
        if (i > 0)
            s += " OR ";
        const Field f = key.components[i];
        s += fieldInfo(f).column;
        s += isText(f) ? " <> ''" : " <> 0";
    }
    return s;
}

// "title, lenddate, ..., songs"
std::string columnList()
{
    std::string s;
    for (const FieldInfo &info : fieldTable()) {
        if (!s.empty())
            s += ", ";
        s += info.column;
    }
    return s;
}

// "?from, ?from+1, ..., ?from+count-1"
std::string placeholders(int count, int from = 1)
{
    std::string s;
    for (int i = from; i < from + count; ++i)
        s += (i > from ? ", ?" : "?") + std::to_string(i);
    return s;
}

struct Texts {
    std::string table;
    std::string columns;
    std::string byPosition;
    std::string insert;
    std::string insertRows;
    std::string insertWithPosition;
    std::string update;
    std::array<std::string, kKeyCount> indexNames;
    std::array<std::string, kKeyCount> indexSql;
};

const Texts &texts()
{
    static const Texts t = [] {
        Texts t;
        t.table = "CREATE TABLE entry (rowid INTEGER PRIMARY KEY AUTOINCREMENT";
        for (const FieldInfo &info : fieldTable()) {
            t.table += ", ";
            t.table += info.column;
            t.table += info.type == FieldType::Text ? " TEXT NOT NULL DEFAULT ''"
                                                    : " INTEGER NOT NULL DEFAULT 0";
        }
        t.table += ")";
        t.columns = "rowid, " + columnList();
        t.byPosition = "SELECT " + t.columns + " FROM entry WHERE rowid = ?1";
        t.insert =
            "INSERT INTO entry (" + columnList() + ") VALUES (" + placeholders(kFieldCount) + ")";
        t.insertRows = "INSERT INTO entry (" + columnList() + ") VALUES ";
        for (int r = 0; r < kRowsPerInsert; ++r)
            t.insertRows +=
                (r > 0 ? ", (" : "(") + placeholders(kFieldCount, r * kFieldCount + 1) + ")";
        t.insertWithPosition =
            "INSERT INTO entry (" + t.columns + ") VALUES (" + placeholders(kFieldCount + 1) + ")";
        t.update = "UPDATE entry SET ";
        for (int i = 0; i < kFieldCount; ++i) {
            if (i > 0)
                t.update += ", ";
            t.update += fieldTable()[i].column;
            t.update += " = ?" + std::to_string(i + 1);
        }
        t.update += " WHERE rowid = ?" + std::to_string(kFieldCount + 1);
        for (const KeyInfo &key : keyTable()) {
            const auto slot = static_cast<std::size_t>(key.id) - 1;
            if (key.dynamic || key.componentCount == 0 || isUnread(key.id))
                continue;
            std::string name = "entry_";
            for (const char *p = key.name; *p; ++p)
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            std::string sql = "CREATE INDEX " + name + " ON entry (";
            for (int i = 0; i < key.componentCount; ++i)
                sql += (i > 0 ? ", " : "") + componentOrder(key, i);
            sql += ")";
            if (key.optional)
                sql += " WHERE " + optCondition(key);
            t.indexNames[slot] = name;
            t.indexSql[slot] = sql;
        }
        return t;
    }();
    return t;
}

// The page cache while indexes are built, and with it the size of a sorted run (in KiB).
constexpr const char *kSortRunCache = "PRAGMA cache_size = -256";
constexpr int kSortRunPages = 64;
// The most the cache keeps of the file meanwhile, so that one build's scan of the table
// leaves its pages for the next (in bytes).
constexpr std::int64_t kMostBuildCache = std::int64_t(512) << 20;

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The number a pragma that reads a setting gives.
int pragmaValue(sqlite3 *db, const char *sql, int &value)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// quick_check found a fault: whether the rows themselves still read, every column of
// every row through the table alone. When they do, the fault lies in the indexes (or the
// free pages) and rebuilding the keys from the rows repairs the file.
bool rowsReadable(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    const std::string sql = "SELECT " + selectColumns() + " FROM entry NOT INDEXED";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i <= kFieldCount; ++i)
            sqlite3_column_bytes(stmt, i);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// A row holding anything its fields cannot: the condition a sound row never meets.
std::string valueFaultCondition()
{
    std::string s = "rowid < 1";
    for (const FieldInfo &info : fieldTable()) {
        const std::string c = info.column;
        s += " OR ";
        switch (info.type) {
        case FieldType::Text:
            s += "typeof(" + c + ") <> 'text' OR length(" + c + ") > " + std::to_string(info.width);
            break;
        case FieldType::Decimal:
            s += "typeof(" + c + ") <> 'integer' OR abs(" + c + ") > " +
                 std::to_string(kLargestDecimal);
            break;
        case FieldType::Long:
            s += "typeof(" + c + ") <> 'integer' OR " + c +
                 " NOT BETWEEN -2147483648 AND 2147483647";
            break;
        case FieldType::Byte:
            s += "typeof(" + c + ") <> 'integer' OR " + c + " NOT BETWEEN 0 AND 255";
            break;
        }
    }
    return s;
}

// Characters of UTF-8 text: the bytes that do not continue a character.
int characterCount(const unsigned char *text, int bytes)
{
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (text[i] & 0xC0) != 0x80;
    return n;
}

} // namespace

std::string valueFault(const FieldInfo &field, int storedType, long long number,
                       const unsigned char *text, int bytes)
{
    bool fits = true;
    switch (field.type) {
    case FieldType::Text:
        fits = storedType == SQLITE_TEXT &&
               (bytes <= static_cast<int>(field.width) ||
                characterCount(text, bytes) <= static_cast<int>(field.width));
        break;
    case FieldType::Decimal:
        fits =
            storedType == SQLITE_INTEGER && number >= -kLargestDecimal && number <= kLargestDecimal;
        break;
    case FieldType::Long:
        fits = storedType == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX;
        break;
    case FieldType::Byte:
        fits = storedType == SQLITE_INTEGER && number >= 0 && number <= 255;
        break;
    }
    if (fits)
        return {};
    return std::string(storedType == SQLITE_NULL ? "no value" : "a value out of range") + " in " +
           field.column;
}

std::string firstValueFault(sqlite3 *db, int &rc)
{
    sqlite3_stmt *stmt = nullptr;
    const std::string sql = "SELECT " + selectColumns() + " FROM entry NOT INDEXED WHERE " +
                            valueFaultCondition() + " LIMIT 1";
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    std::string fault;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const long long position = sqlite3_column_int64(stmt, 0);
            fault = "record " + std::to_string(position) + ": ";
            std::string what = position < 1 ? "a position below 1" : "";
            for (int i = 0; i < kFieldCount && what.empty(); ++i) {
                const int column = i + 1;
                // The type first: reading a value as another type converts it.
                const int type = sqlite3_column_type(stmt, column);
                const long long number = sqlite3_column_int64(stmt, column);
                const unsigned char *text = sqlite3_column_text(stmt, column);
                what = valueFault(fieldTable()[i], type, number, text,
                                  sqlite3_column_bytes(stmt, column));
            }
            fault += what;
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return fault;
}

int compareStored(const unsigned char *a, int aLength, const unsigned char *b, int bLength,
                  StoredOrder order)
{
    const unsigned char *aEnd = a + aLength;
    const unsigned char *bEnd = b + bLength;
    // Plain ASCII runs compare the same in both encodings, and a common start counts the same
    // in every order: skip it fast, eight bytes at a time while both have as many.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (aEnd - a >= 8 && bEnd - b >= 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y || (x & kHighBits) != 0)
            break;
        a += 8;
        b += 8;
    }
    while (a != aEnd && b != bEnd && *a == *b && *a < 0x80) {
        ++a;
        ++b;
    }
    if (order == StoredOrder::NoCase) {
        if (a != aEnd && b != bEnd) {
            // Most comparisons are settled by the first letters that differ: read no further.
            const unsigned char *x = a;
            const unsigned char *y = b;
            if (const int c =
                    textorder::compareFirstLetters(nextCp1252(x, aEnd), nextCp1252(y, bEnd));
                c != 0)
                return c;
        }
        std::array<char, 256> aSmall;
        std::array<char, 256> bSmall;
        std::string aLarge;
        std::string bLarge;
        return textorder::compareNoCase(cp1252Text(a, aEnd, aSmall, aLarge),
                                        cp1252Text(b, bEnd, bSmall, bLarge));
    }
    const bool noCase = order == StoredOrder::BytesNoCase;
    // The shorter text counts as padded with blanks.
    while (a != aEnd || b != bEnd) {
        unsigned char x = a != aEnd ? nextCp1252(a, aEnd) : ' ';
        unsigned char y = b != bEnd ? nextCp1252(b, bEnd) : ' ';
        if (noCase) {
            x = cp1252::upper(x);
            y = cp1252::upper(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void configureLibrary()
{
    // The smallest run an index build sorts (in pages): a run of a quarter of a megabyte
    // fits a core's cache. The library's default takes no less than a megabyte. Refused,
    // and harmless, once the library has started.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_PMASZ, kSortRunPages);
        installBuildPageCache();
        return true;
    }();
    static_cast<void>(configured);
}

int openDatabase(const QByteArray &name, int flags, sqlite3 **db)
{
    configureLibrary();
    const int rc = sqlite3_open_v2(name.constData(), db,
                                   flags | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    return rc == SQLITE_OK ? configureConnection(*db) : rc;
}

int configureConnection(sqlite3 *db)
{
    int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, kCaseCollation, SQLITE_UTF8, nullptr,
                                         collate<StoredOrder::Bytes>, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, kNoCaseCollation, SQLITE_UTF8, nullptr,
                                         collate<StoredOrder::NoCase>, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, kByteNoCaseCollation, SQLITE_UTF8, nullptr,
                                         collate<StoredOrder::BytesNoCase>, nullptr);
    // No statement of ours comes near these; they bound what a hostile schema can ask for.
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100000);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_extended_result_codes(db, 1);
    return rc;
}

const std::string &createTableSql()
{
    return texts().table;
}

const std::string &indexName(KeyId key)
{
    return texts().indexNames[static_cast<std::size_t>(key) - 1];
}

const std::string &createIndexSql(KeyId key)
{
    return texts().indexSql[static_cast<std::size_t>(key) - 1];
}

const std::string &selectColumns()
{
    return texts().columns;
}

const std::string &selectByPositionSql()
{
    return texts().byPosition;
}

const std::string &insertSql()
{
    return texts().insert;
}

const std::string &insertRowsSql()
{
    return texts().insertRows;
}

const std::string &insertWithPositionSql()
{
    return texts().insertWithPosition;
}

const std::string &updateSql()
{
    return texts().update;
}

std::string keyOrderSql(KeyId id, bool seek)
{
    const KeyInfo &key = keyInfo(id);
    std::string order;
    for (int i = 0; i < key.componentCount; ++i)
        order += componentOrder(key, i) + ", ";
    std::string sql = "SELECT " + selectColumns() + " FROM entry";
    std::string where;
    if (key.optional)
        where = "(" + optCondition(key) + ")";
    if (seek) {
        if (!where.empty())
            where += " AND ";
        where += "(" + order + "rowid) > (" + placeholders(key.componentCount + 1) + ")";
    }
    if (!where.empty())
        sql += " WHERE " + where;
    sql += " ORDER BY " + order + "rowid";
    return sql;
}

std::string fileOrderSql(bool seek)
{
    return "SELECT " + selectColumns() + " FROM entry" + (seek ? " WHERE rowid > ?1" : "") +
           " ORDER BY rowid";
}

std::string fileOrderSql(bool seek, const std::vector<Field> &fields)
{
    std::string columns = "rowid";
    for (const Field f : fields)
        columns += std::string(", ") + fieldInfo(f).column;
    return "SELECT " + columns + " FROM entry" + (seek ? " WHERE rowid > ?1" : "") +
           " ORDER BY rowid";
}

int writeEmptyLayout(sqlite3 *db)
{
    int rc = exec(db, "PRAGMA journal_mode = DELETE");
    if (rc == SQLITE_OK)
        rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = exec(db, createTableSql().c_str());
    if (rc == SQLITE_OK)
        rc = createIndexes(db);
    if (rc == SQLITE_OK)
        rc = writeMarks(db);
    if (rc == SQLITE_OK)
        rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK)
        exec(db, "ROLLBACK");
    return rc;
}

int createIndexes(sqlite3 *db)
{
    // An index build sorts its keys in runs as large as the page cache, each sorted on a
    // worker thread (PRAGMA threads) while the scan of the table goes on, and merges them.
    // A large cache makes one run sorted after the scan on this thread alone, in memory
    // far larger than a core's own cache: a small one while the indexes are built.
    // The file grows a page at a time while they are; reserving it ahead in chunks
    // (SQLITE_FCNTL_CHUNK_SIZE) made the builds slower, as the library fills each chunk
    // by writing a byte into every block of it.
    // Every build scans the whole table, so the cache keeps the file's pages from one build
    // to the next where they fit (the run size comes from the setting, which stays small).
    // The new indexes' pages, held until the builds end, take as many pages again.
    int cacheSize = 0;
    int pageSize = 0;
    int pageCount = 0;
    int rc = pragmaValue(db, "PRAGMA cache_size", cacheSize);
    if (rc == SQLITE_OK)
        rc = pragmaValue(db, "PRAGMA page_size", pageSize);
    if (rc == SQLITE_OK)
        rc = pragmaValue(db, "PRAGMA page_count", pageCount);
    const std::int64_t keptPages = std::int64_t(pageCount) * 5 / 2 + 256;
    const bool fits = pageSize > 0 && keptPages * pageSize <= kMostBuildCache;
    {
        const BuildPageCache keep(fits ? static_cast<int>(keptPages) : 0);
        if (rc == SQLITE_OK)
            rc = exec(db, kSortRunCache);
        for (const KeyInfo &key : keyTable()) {
            const std::string &sql = createIndexSql(key.id);
            if (rc != SQLITE_OK)
                break;
            if (!sql.empty())
                rc = exec(db, sql.c_str());
        }
    } // the cache as small as asked again: the table's pages go
    // The new indexes' pages go to the file now rather than at the commit, so the memory
    // they held is given back with the rest. A flush that finds the file busy (a reader)
    // leaves them for the commit, which waits for it.
    if (rc == SQLITE_OK) {
        if (const int flushed = sqlite3_db_cacheflush(db); flushed != SQLITE_BUSY)
            rc = flushed;
    }
    // After a failure the statement's error stays for the caller to read (a statement run
    // now would replace it), and the cache stays small: that costs only speed.
    if (rc == SQLITE_OK && cacheSize != 0)
        rc = exec(db, ("PRAGMA cache_size = " + std::to_string(cacheSize)).c_str());
    giveBackFreedMemory();
    return rc;
}

int writeMarks(sqlite3 *db)
{
    int rc = exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    if (rc == SQLITE_OK)
        rc = exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    return rc;
}

Inspection inspect(sqlite3 *db, bool quickCheck)
{
    Inspection result;
    auto fail = [&](Verdict verdict, int code, std::string message) {
        result.verdict = verdict;
        result.sqliteCode = code;
        result.message = std::move(message);
        return result;
    };
    auto sqliteFailure = [&](int code) {
        const int primary = code & 0xFF;
        if (primary == SQLITE_NOTADB)
            return fail(Verdict::Foreign, code, sqlite3_errmsg(db));
        if (primary == SQLITE_CORRUPT)
            return fail(Verdict::Damaged, code, sqlite3_errmsg(db));
        return fail(Verdict::Failed, code, sqlite3_errmsg(db));
    };

    int appId = 0;
    int version = 0;
    if (int rc = pragmaValue(db, "PRAGMA application_id", appId); rc != SQLITE_OK)
        return sqliteFailure(rc);
    if (int rc = pragmaValue(db, "PRAGMA user_version", version); rc != SQLITE_OK)
        return sqliteFailure(rc);
    if (appId != kApplicationId)
        return fail(Verdict::Foreign, 0, "not a collection file");
    if (version > kSchemaVersion)
        return fail(Verdict::Foreign, 0, "made by a newer version");
    if (version < 1)
        return fail(Verdict::Foreign, 0, "no collection layout");

    std::map<std::string, std::string> expectedIndexes;
    for (const KeyInfo &key : keyTable()) {
        if (!indexName(key.id).empty())
            expectedIndexes[indexName(key.id)] = createIndexSql(key.id);
    }
    bool tableSeen = false;
    bool keysDamaged = false;
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_schema",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return sqliteFailure(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)))
                     : std::string();
        };
        const std::string type = text(0);
        const std::string name = text(1);
        const std::string sql = text(4);
        // A name no statement can spell (a NUL inside), or an index of a table that is not
        // ours, is not a key to rebuild: the file was made by something else.
        if (type == "index" && (name.find('\0') != std::string::npos || text(2) != "entry")) {
            sqlite3_finalize(stmt);
            return fail(Verdict::Foreign, 0, "unexpected index");
        }
        if (type == "table" && name == "entry" && sql == createTableSql()) {
            tableSeen = true;
        } else if (type == "table" && name == "sqlite_sequence") {
            // kept by AUTOINCREMENT
        } else if (type == "index") {
            const auto it = expectedIndexes.find(name);
            if (it != expectedIndexes.end() && it->second == sql) {
                expectedIndexes.erase(it);
            } else {
                keysDamaged = true;
                result.foreignIndexes.push_back(name);
            }
        } else {
            sqlite3_finalize(stmt);
            return fail(Verdict::Foreign, 0, "unexpected " + type + " " + name);
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return sqliteFailure(rc);
    if (!tableSeen)
        return fail(Verdict::Foreign, 0, "no entry table of this layout");
    if (!expectedIndexes.empty())
        keysDamaged = true;

    if (quickCheck) {
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(100)", -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return sqliteFailure(rc);
        std::string firstFault;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            const std::string line = p ? p : "";
            if (line != "ok" && firstFault.empty())
                firstFault = line;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return sqliteFailure(rc);
        if (!firstFault.empty()) {
            const std::string header = "*** in database main ***\n";
            if (firstFault.rfind(header, 0) == 0)
                firstFault.erase(0, header.size());
            if (!rowsReadable(db))
                return fail(Verdict::Damaged, SQLITE_CORRUPT, firstFault);
            // A NULL, which quick_check counts as a fault like that of a key, or another value
            // no field can hold: the rows are damaged, and no rebuild of the keys repairs them.
            // (A sound file never comes here: the scan is paid only for a faulty one.)
            const std::string valueFound = firstValueFault(db, rc);
            if (rc != SQLITE_OK)
                return sqliteFailure(rc);
            if (!valueFound.empty())
                return fail(Verdict::Damaged, SQLITE_CORRUPT, valueFound);
            keysDamaged = true;
            result.message = firstFault;
        }
    }
    if (keysDamaged)
        result.verdict = Verdict::KeysDamaged;
    return result;
}

} // namespace vantrel::store
