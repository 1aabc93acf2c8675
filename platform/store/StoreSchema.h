#pragma once

#include "data/record/CollectionKeys.h"
#include "data/record/EntryRecord.h"

#include <QByteArray>

#include <sqlite3.h>
#include <string>
#include <vector>

// The collection file's layout in SQL: the one table, its indexes, the orders
// that read it, and the checks a file must pass before it is used.

namespace vantrel::store {

inline constexpr int kApplicationId = 0x56544C31; // "VTL1"
inline constexpr int kSchemaVersion = 1;

// Collations comparing stored UTF-8 as Windows-1252 text, trailing blanks ignored. The nocase
// keys' indexes name theirs in their SQL, which is how a file tells the order its keys were
// built in: vt_nocase2 is the language order (data/record/TextOrder.h); vt_nocase, the byte
// order of upper-cased text, is that of files made before it, whose keys are rebuilt on open
// (their index SQL is not the layout's) and until then still read.
inline constexpr const char *kCaseCollation = "vt_case";
inline constexpr const char *kNoCaseCollation = "vt_nocase2";
inline constexpr const char *kByteNoCaseCollation = "vt_nocase";

enum class StoredOrder : unsigned char {
    Bytes,       // vt_case
    BytesNoCase, // vt_nocase
    NoCase,      // vt_nocase2
};

// Compares two UTF-8 texts the way a key of that order sorts them.
int compareStored(const unsigned char *a, int aLength, const unsigned char *b, int bLength,
                  StoredOrder order);

// Collations, limits and the safety settings for a file from anywhere. Every connection.
int configureConnection(sqlite3 *db);
// The library's own settings, before its first connection (later calls change nothing).
void configureLibrary();
// Every connection the store makes: the library set up, the file opened with `flags` (never
// through a symbolic link) and the connection configured.
int openDatabase(const QByteArray &name, int flags, sqlite3 **db);

const std::string &createTableSql();
// Empty for a key without an index: a dynamic one, or one that nothing reads.
const std::string &indexName(KeyId key);
const std::string &createIndexSql(KeyId key);

// "rowid, title, ..., songs": column 0 is the position, column i + 1 field i.
const std::string &selectColumns();
const std::string &selectByPositionSql(); // the row at position ?1
const std::string &insertSql();
// Rows written by one statement where many are written at once: the statement's own work
// (its start, its end, the table's next position) then counts once for all of them.
constexpr int kRowsPerInsert = 16;
// kRowsPerInsert rows: row r's fields are ?(31r + 1)..?(31r + 31).
const std::string &insertRowsSql();
const std::string &insertWithPositionSql(); // ?1 the position, ?2..?32 the fields
const std::string &updateSql();             // ?1..?31 the fields, ?32 the position

// Key order: every row the key holds, ties by position. The seek form goes on after
// the row whose key values and position are bound as ?1..?n+1.
std::string keyOrderSql(KeyId key, bool seek);
// File order; the seek form after position ?1.
std::string fileOrderSql(bool seek);
// File order of the position and these fields alone, as columns 1 to n.
std::string fileOrderSql(bool seek, const std::vector<Field> &fields);

// Writes the empty layout (table, indexes, marks) into an open, empty database.
[[nodiscard]] int writeEmptyLayout(sqlite3 *db);
// Every index of the layout, built from the rows there are; stops at the first failure.
[[nodiscard]] int createIndexes(sqlite3 *db);
// The application id and schema version that mark a collection file.
[[nodiscard]] int writeMarks(sqlite3 *db);

// The values a field can hold: a text of at most its width in characters, whole numbers in
// its type's range, never NULL. A stored value outside them is damage, never read as
// another value.
inline constexpr long long kLargestDecimal = 999999999999999; // 15 digits, in hundredths
// Empty when the stored value fits the field (SQLite's type and value of column `column`).
std::string valueFault(const FieldInfo &field, int storedType, long long number,
                       const unsigned char *text, int bytes);
// The first row (position and field) holding a value its field cannot, found by one scan.
[[nodiscard]] std::string firstValueFault(sqlite3 *db, int &rc);

enum class Verdict {
    Collection,  // ours and sound
    KeysDamaged, // rows sound, some index missing, foreign or damaged: a rebuild repairs it
    Foreign,     // not one of our files, or from a newer version
    Damaged,     // SQLite reports damage outside the indexes
    Failed,      // could not be read (I/O)
};

struct Inspection {
    Verdict verdict = Verdict::Collection;
    int sqliteCode = SQLITE_OK;
    std::string message;
    std::vector<std::string> foreignIndexes; // indexes that are not ours
};

// Reads the marks, the schema and runs quick_check; never writes.
[[nodiscard]] Inspection inspect(sqlite3 *db, bool quickCheck);

} // namespace vantrel::store
