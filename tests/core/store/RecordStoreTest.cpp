/*
 * Exercises RecordFile, which keeps records as rows of an SQLite table and moves them through one
 * record buffer given to it at construction. A test sets fields in that buffer and calls add,
 * append or put; get and next fill the same buffer and make the record read the current one, which
 * put and deleteCurrent act on. A walk needs setFileOrder or setKeyOrder before next, and ends
 * with RecordNotAvailable. Results are checked by a route apart from the store where possible: a
 * plain SQLite connection for what is in the file, and a sort in memory for the order of the keys.
 */
#include "platform/store/RecordStore.h"

#include "data/record/CollectionKeys.h"
#include "data/record/Cp1252.h"
#include "data/record/EntryRecord.h"
#include "data/record/TextOrder.h"
#include "platform/store/StoreRows.h"
#include "platform/store/StoreSchema.h"
#include "support/TempDir.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Gives each test a new folder with an empty store, created and open. The file works on rec as its
// buffer, so rec is declared first: members are built in order of declaration and destroyed in
// reverse, which keeps the buffer alive as long as the file.
class Store : public ::testing::Test {
protected:
    TestFolder folder;
    EntryRecord rec;
    RecordFile file{rec};
    QString path = folder.file("c.vtl");

    void SetUp() override
    {
        file.setPath(path);
        // Creating a store leaves it closed, so the open has to follow as a step of its own.
        ASSERT_EQ(file.create(), 0);
        ASSERT_EQ(file.open(), 0);
    }

    // Adds a record with a title alone and returns the position it was given. This overwrites the
    // shared buffer and moves the current record, so a test in the middle of a walk must first
    // take what it needs from rec.
    RecordPosition addTitle(const std::string &title)
    {
        rec.clear();
        rec.setText(Field::TITLE, title);
        EXPECT_EQ(file.add(), 0);
        return file.position();
    }

    // Reads from where the walk stands to its end, so the caller sets the order first. The check
    // after the loop tells a true end from a read that failed halfway, which would otherwise look
    // like a short list.
    std::vector<std::string> titlesInOrder()
    {
        std::vector<std::string> out;
        while (file.next() == 0)
            out.emplace_back(rec.text(Field::TITLE));
        EXPECT_EQ(file.error().code, StoreCode::RecordNotAvailable);
        return out;
    }
};

// Runs one query on the file with a connection of its own.
std::vector<std::vector<std::string>> query(const QString &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    store::configureConnection(db);
    sqlite3_stmt *stmt = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite converts numbers to text here, so callers compare every column as a
                // string. A NULL gives a null pointer and is returned as an empty string.
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                row.emplace_back(t ? t : "");
            }
            rows.push_back(row);
        }
    } else {
        // A fatal assertion needs a function that returns void; this one returns rows, so a bad
        // statement is recorded as a failure and the function goes on to its cleanup.
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is still pending. Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST_F(Store, RecordsRoundTripThroughEveryFieldType)
{
    rec.clear();
    rec.setText(Field::TITLE, "Caf\xE9 \x80 Works  "); // é and the euro sign
    rec.setText(Field::SONGS, std::string(5000, 'x'));
    // As hundredths this is -1234567890123.45. It must come back to the last digit, which is why
    // the column is also checked to hold an integer.
    rec.setDecimal(Field::VALUE, -123456789012345);
    rec.setDecimal(Field::BUYPRICE, 1999);
    rec.setLong(Field::CREATEDDATE, -7);
    rec.setLong(Field::CREATEDTIME, 8639999);
    // The highest value of a byte: it must be stored as 255 and not turn into -1.
    rec.setByte(Field::LISTBYSTARS, 255);
    // A copy is kept because the buffer is cleared before the read; otherwise the comparison would
    // find the old contents and pass without get() doing anything.
    const EntryRecord written = rec;
    ASSERT_EQ(file.add(), 0);
    const RecordPosition pos = file.position();
    EXPECT_GT(pos, 0);

    rec.clear();
    ASSERT_EQ(file.get(pos), 0);
    // The title was written with two trailing blanks and is stored without them, yet the records
    // are equal: trailing blanks do not count in a text.
    EXPECT_TRUE(rec == written);
    EXPECT_EQ(file.position(), pos);

    // Stored as the layout promises: trimmed UTF-8 text, decimals as whole hundredths.
    const auto rows =
        query(path, "SELECT title, value, buyprice, createddate, listbystars, typeof(value), "
                    "length(songs) FROM entry");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "Caf\xC3\xA9 \xE2\x82\xAC Works");
    EXPECT_EQ(rows[0][1], "-123456789012345");
    EXPECT_EQ(rows[0][2], "1999");
    EXPECT_EQ(rows[0][3], "-7");
    EXPECT_EQ(rows[0][4], "255");
    EXPECT_EQ(rows[0][5], "integer");
    // SQLite's length() counts characters in a text, so 5000 shows that the long text was not cut.
    EXPECT_EQ(rows[0][6], "5000");
    EXPECT_EQ(query(path, "PRAGMA application_id")[0][0], std::to_string(store::kApplicationId));
    EXPECT_EQ(query(path, "PRAGMA user_version")[0][0], "1");
    EXPECT_EQ(query(path, "PRAGMA journal_mode")[0][0], "delete");
}

// Positions rise with each add and stay tied to their record for good. Code that remembers a
// position can thus find its record gone, but never another one in its place.
TEST_F(Store, PutDeleteAndPositionsNeverReused)
{
    const RecordPosition a = addTitle("A");
    const RecordPosition b = addTitle("B");
    const RecordPosition c = addTitle("C");
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);

    ASSERT_EQ(file.get(b), 0);
    rec.setText(Field::TITLE, "B2");
    ASSERT_EQ(file.put(), 0);
    // Reading the record again replaces the buffer, so "B2" must come from the file and not from
    // the assignment above.
    ASSERT_EQ(file.get(b), 0);
    EXPECT_EQ(rec.text(Field::TITLE), "B2");

    ASSERT_EQ(file.get(c), 0);
    ASSERT_EQ(file.deleteCurrent(), 0);
    // Zero means that there is no current record; real positions are greater. After a delete, put
    // and deleteCurrent have nothing to act on and say so instead of touching a neighbour.
    EXPECT_EQ(file.position(), 0);
    EXPECT_EQ(file.get(c), StoreCode::RecordNotAvailable);
    EXPECT_EQ(file.put(), StoreCode::NoCurrentRecord);
    EXPECT_EQ(file.deleteCurrent(), StoreCode::NoCurrentRecord);

    // The deleted last position is not handed out again, not even after a reopen.
    EXPECT_GT(addTitle("D"), c);
    const RecordPosition d = file.position();
    // D held the highest position when it was deleted. Closing and opening again drops what the
    // open file kept in memory, so the next position has to come from what is stored.
    ASSERT_EQ(file.deleteCurrent(), 0);
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.open(), 0);
    EXPECT_GT(addTitle("E"), d);
    // Five records were added and C and D deleted, which leaves A, B2 and E.
    EXPECT_EQ(file.recordCount(), 3);
}

TEST_F(Store, FileOrderReadsByPositionAndStopsAt33)
{
    for (const char *t : {"one", "two", "three"})
        addTitle(t);
    ASSERT_EQ(file.setFileOrder(), 0);
    EXPECT_EQ(titlesInOrder(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(file.next(), StoreCode::RecordNotAvailable); // stays at the end
    EXPECT_EQ(file.error().code, StoreCode::RecordNotAvailable);
    EXPECT_EQ(file.error().text, "Record Not Available");

    // Setting the order again is how a walk is restarted; next() alone stays at the end once it
    // has got there.
    ASSERT_EQ(file.setFileOrder(), 0); // from the start again
    ASSERT_EQ(file.next(), 0);
    EXPECT_EQ(rec.text(Field::TITLE), "one");
}

TEST_F(Store, FileOrderOfSomeFieldsReadsThoseAloneAndGoesOnAfterAWrite)
{
    for (const char *t : {"one", "two", "three"}) {
        rec.clear();
        rec.setText(Field::TITLE, t);
        rec.setText(Field::LOCATION, std::string("at ") + t);
        rec.setDecimal(Field::VALUE, 150);
        ASSERT_EQ(file.add(), 0);
    }
    // The buffer starts with a blank title and a known artist, so a read that touched fields it
    // was not asked for would show in either.
    rec.clear();
    rec.setText(Field::ARTIST, "left alone");
    ASSERT_EQ(file.setFileOrder({Field::LOCATION, Field::VALUE}), 0);
    ASSERT_EQ(file.next(), 0);
    EXPECT_EQ(rec.text(Field::LOCATION), "at one");
    EXPECT_EQ(rec.decimal(Field::VALUE), 150);
    EXPECT_TRUE(rec.isBlank(Field::TITLE)); // not read
    EXPECT_EQ(rec.text(Field::ARTIST), "left alone");
    // The position is set even though it was not among the fields asked for, so put or
    // deleteCurrent would know their record.
    EXPECT_EQ(file.position(), 1);
    // A write in between: the read goes on after the record it read last.
    const EntryRecord kept = rec;
    rec.clear();
    rec.setText(Field::TITLE, "four");
    ASSERT_EQ(file.add(), 0);
    // One buffer serves reading and writing, so the record being worked on is put back after the
    // add.
    rec = kept;
    std::vector<std::string> rest;
    while (file.next() == 0)
        rest.emplace_back(rec.text(Field::LOCATION));
    EXPECT_EQ(file.error().code, StoreCode::RecordNotAvailable);
    // "four" was added while the walk was under way and has the highest position, so it is read
    // last. It has no location, hence the empty text, which replaces "at three" in the buffer.
    EXPECT_EQ(rest, (std::vector<std::string>{"at two", "at three", ""}));
}

TEST_F(Store, AFileOrderReadOfSomeFieldsLeavesTheOthersAsTheyWere)
{
    rec.clear();
    rec.setText(Field::TITLE, "Alpha");
    rec.setText(Field::LOCATION, "Attic");
    rec.setText(Field::CONTENTS, "Notes of Alpha");
    ASSERT_EQ(file.add(), 0);
    rec.clear();
    rec.setText(Field::LOCATION, "Kept");
    // Contents and location are not asked for: the first stays blank and the second keeps "Kept",
    // although the stored record has a text in both.
    ASSERT_EQ(file.setFileOrder({Field::TITLE, Field::DELETED}), 0);
    ASSERT_EQ(file.next(), 0);
    EXPECT_EQ(rec.text(Field::TITLE), "Alpha");
    EXPECT_EQ(rec.text(Field::LOCATION), "Kept");
    EXPECT_EQ(rec.text(Field::CONTENTS), "");
    EXPECT_EQ(file.next(), StoreCode::RecordNotAvailable);

    // A plain file order and a key order afterwards read whole records again.
    for (const bool byKey : {false, true}) {
        // The choice of fields belongs to one walk. If it outlived the setting of a new order,
        // later reads would leave stale values in the buffer.
        ASSERT_EQ(byKey ? file.setKeyOrder(KeyId::TITLEKEYKEY) : file.setFileOrder(), 0);
        ASSERT_EQ(file.next(), 0) << byKey;
        EXPECT_EQ(rec.text(Field::LOCATION), "Attic") << byKey;
        EXPECT_EQ(rec.text(Field::CONTENTS), "Notes of Alpha") << byKey;
    }
}

// The check of a load reads ranges of positions side by side; whichever range meets its damage
// first, the damage reported is the one a read in file order meets first.
TEST_F(Store, TheCheckOfEveryRecordReportsTheFirstDamageInFileOrder)
{
    // One transaction around the 3000 adds spares a commit to disk for each of them.
    ASSERT_EQ(file.beginTransaction(), 0);
    for (int i = 0; i < 3000; ++i)
        addTitle("Title " + std::to_string(i));
    ASSERT_EQ(file.commit(), 0);
    // The sound file is checked first with each number of parts, so that the errors found further
    // down can come from nothing but the damage done there.
    for (const int parts : {1, 4, 7})
        EXPECT_EQ(RecordFile::checkRecords(path, parts).code, 0) << parts;
    ASSERT_EQ(file.close(), 0);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The number is far beyond 32 bits, and x'41' is a blob where a text belongs. Record 1400
    // comes first in file order: with four equal ranges of 750 it falls in the second and record
    // 2600 in the fourth, so separate readers meet the two, in no fixed order.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE entry SET createddate = 1e12 WHERE rowid = 2600;"
                           "UPDATE entry SET songs = x'41' WHERE rowid = 1400;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    for (const int parts : {1, 4, 7}) {
        const StoreError e = RecordFile::checkRecords(path, parts);
        EXPECT_EQ(e.code, StoreCode::FileSystemError) << parts;
        EXPECT_EQ(e.fileCode, SQLITE_CORRUPT) << parts;
        EXPECT_EQ(e.fileText.toStdString(), "record 1400: a value out of range in songs") << parts;
    }
    // A missing file gives a file system error here, unlike open(), which answers FileNotFound.
    EXPECT_EQ(RecordFile::checkRecords(folder.file("missing.vtl"), 2).code,
              StoreCode::FileSystemError);
}

TEST_F(Store, DeletingWhileReadingInFileOrderVisitsEveryRecordOnce)
{
    // The load of a collection purges as it reads, inside one transaction.
    for (int i = 0; i < 50; ++i) {
        rec.clear();
        rec.setText(Field::TITLE, "t" + std::to_string(i));
        // Marks 0, 3, 6 and so on up to 48: 17 of the 50 records, which leaves the 33 counted at
        // the end.
        rec.setByte(Field::DELETED, i % 3 == 0 ? 1 : 0);
        ASSERT_EQ(file.add(), 0);
    }
    ASSERT_EQ(file.beginTransaction(1), 0);
    ASSERT_EQ(file.setFileOrder(), 0);
    int seen = 0;
    while (file.next() == 0) {
        ++seen;
        if (rec.byteValue(Field::DELETED) != 0) {
            // The current record vanishes under the walk. The next read must still go to the
            // record after it, neither skipping one nor ending early; the count of 50 proves both.
            ASSERT_EQ(file.deleteCurrent(), 0);
        } else if (seen % 5 == 0) {
            ASSERT_EQ(file.put(), 0); // a rewrite in passing changes nothing in the walk
        }
    }
    EXPECT_EQ(file.error().code, StoreCode::RecordNotAvailable);
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(seen, 50);
    EXPECT_EQ(file.recordCount(), 33);
}

// A walk goes on from the key of the last record read, not from a list fixed at the start. Records
// added ahead of that point are therefore met and those added behind it are not.
TEST_F(Store, WritingWhileReadingInKeyOrderGoesOnAfterTheLastRecordRead)
{
    for (const char *t : {"d", "b", "e", "a", "c"})
        addTitle(t);
    ASSERT_EQ(file.setKeyOrder(KeyId::TITLEKEYKEY), 0);
    std::vector<std::string> seen;
    while (file.next() == 0) {
        seen.emplace_back(rec.text(Field::TITLE));
        if (seen.back() == "b") {
            // The record the walk stands on is deleted, and the adds that follow change both the
            // buffer and the current position, so the walk has to keep its place by itself.
            ASSERT_EQ(file.deleteCurrent(), 0);
            addTitle("bb"); // sorts after b: read later
            addTitle("aa"); // sorts before b: not read
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "bb", "c", "d", "e"}));
}

TEST_F(Store, RollbackUndoesEveryStepOfAFailedTransaction)
{
    const RecordPosition kept = addTitle("kept");
    ASSERT_EQ(file.beginTransaction(1), 0);
    EXPECT_TRUE(file.inTransaction());
    // Transactions do not nest. The refused call leaves the first one open, and the work below
    // still belongs to it.
    EXPECT_EQ(file.beginTransaction(1), StoreCode::TransactionFailed);
    ASSERT_EQ(file.get(kept), 0);
    rec.setText(Field::TITLE, "changed");
    ASSERT_EQ(file.put(), 0);
    addTitle("added");
    // Makes the next add fail as a disk error would, after one put and one add have already
    // succeeded in the same transaction.
    file.failNext(StoreOp::Add, StoreCode::FileSystemError);
    rec.setText(Field::TITLE, "never");
    EXPECT_EQ(file.add(), StoreCode::FileSystemError);
    EXPECT_EQ(file.error().fileCode, SQLITE_IOERR);
    EXPECT_FALSE(file.error().fileText.isEmpty());
    EXPECT_EQ(file.error().code, StoreCode::FileSystemError);
    // The failed add did not end the transaction by itself: the caller still has to roll it back,
    // and that undoes the change to "kept" and the record "added" together.
    ASSERT_EQ(file.rollback(), 0);
    EXPECT_FALSE(file.inTransaction());

    ASSERT_EQ(file.setFileOrder(), 0);
    EXPECT_EQ(titlesInOrder(), std::vector<std::string>{"kept"});

    ASSERT_EQ(file.beginTransaction(1), 0);
    addTitle("committed");
    ASSERT_EQ(file.commit(), 0);
    // With the transaction already committed there is nothing left to commit, and the call reports
    // that instead of passing silently.
    EXPECT_EQ(file.commit(), StoreCode::TransactionFailed);
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.open(), 0);
    // Counted after a fresh open, so the number comes from the file: "kept" and "committed".
    EXPECT_EQ(file.recordCount(), 2);
}

TEST_F(Store, ASecondWriterInThisProcessWaitsForTheTransactionThenGivesUp)
{
    EntryRecord other;
    RecordFile converter(other);
    // The trailing blanks are dropped from the path, so both objects work on the same file.
    converter.setPath(path + "   "); // as a blank-padded path variable holds it
    ASSERT_EQ(converter.open(), 0);
    ASSERT_EQ(file.beginTransaction(1), 0);
    addTitle("pending");
    // The lock is held by the other object, and the call returns FileLocked instead of waiting for
    // ever, which in a single thread would never end.
    EXPECT_EQ(converter.beginTransaction(0), StoreCode::FileLocked);
    // Reading is not blocked by the open transaction, but "pending" stays out of sight until it is
    // committed.
    EXPECT_EQ(converter.recordCount(), 0); // it reads what was committed
    ASSERT_EQ(file.commit(), 0);
    ASSERT_EQ(converter.beginTransaction(0), 0);
    EXPECT_EQ(converter.recordCount(), 1);
    ASSERT_EQ(converter.commit(), 0);
}

// Closing counts as giving up: the close succeeds, and work that was not committed is gone at the
// next open.
TEST_F(Store, ClosingInsideATransactionDiscardsIt)
{
    ASSERT_EQ(file.beginTransaction(1), 0);
    addTitle("pending");
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.open(), 0);
    EXPECT_EQ(file.recordCount(), 0);
}

TEST_F(Store, InjectedFailureComesAfterTheSkippedCalls)
{
    // The last argument is the number of calls let through first: with 1, the first next() works
    // and the second fails. Adds do not use up the count, since it belongs to next().
    file.failNext(StoreOp::Next, StoreCode::FileSystemError, 1);
    addTitle("x");
    addTitle("y");
    ASSERT_EQ(file.setFileOrder(), 0);
    EXPECT_EQ(file.next(), 0);
    EXPECT_EQ(file.next(), StoreCode::FileSystemError);
    // The failed read did not move the walk, so the same record comes on the next try and "y" is
    // not lost.
    EXPECT_EQ(file.next(), 0); // one failure only; the walk goes on
    EXPECT_EQ(rec.text(Field::TITLE), "y");
}

TEST(StoreErrors, MissingFilesAndMisuseGiveTheirCodes)
{
    TestFolder folder;
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(folder.file("missing.vtl"));
    // A missing file and a missing folder have separate codes; the path tried further down lacks
    // its folder and gives PathNotFound for opening and creating alike.
    EXPECT_EQ(file.open(), StoreCode::FileNotFound);
    EXPECT_EQ(file.error().text, "File Not Found");
    EXPECT_EQ(file.error().code, StoreCode::FileNotFound);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.next(), StoreCode::FileNotOpen);
    EXPECT_EQ(file.add(), StoreCode::FileNotOpen);

    file.setPath(folder.file("no/such/folder/x.vtl"));
    EXPECT_EQ(file.open(), StoreCode::PathNotFound);
    EXPECT_EQ(file.create(), StoreCode::PathNotFound);

    file.setPath(folder.file("x.vtl"));
    ASSERT_EQ(file.create(), 0);
    EXPECT_FALSE(file.isOpen()); // create leaves it closed
    ASSERT_EQ(file.open(), 0);
    // The second open is refused but does not disturb the first: the file stays open and can be
    // used.
    EXPECT_EQ(file.open(), StoreCode::FileAlreadyOpen);
    EXPECT_TRUE(file.isOpen()); // and still usable
    EXPECT_EQ(file.create(), StoreCode::FileAlreadyOpen);
    EXPECT_EQ(file.get(12345), StoreCode::RecordNotAvailable);
    // No order has been set since the open, so next() has no place to start from and answers as it
    // does at the end of a walk.
    EXPECT_EQ(file.next(), StoreCode::RecordNotAvailable); // no start set
    EXPECT_EQ(file.commit(), StoreCode::TransactionFailed);
    EXPECT_EQ(storeErrorText(StoreCode::FileLocked), "File Is Already Locked");
    EXPECT_EQ(storeErrorText(StoreCode::KeyFileMustBeRebuilt), "Key File Must Be Rebuilt");
    EXPECT_EQ(storeErrorText(StoreCode::InvalidRecordDeclaration), "Invalid Record Declaration");
    EXPECT_EQ(storeErrorText(StoreCode::FileSystemError), "File System Error");
}

TEST(StoreErrors, ReadOnlyOpenReadsButRefusesWrites)
{
    TestFolder folder;
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(folder.file("r.vtl"));
    ASSERT_EQ(file.create(), 0);
    ASSERT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
    // The write is refused with a code of its own, so a caller can tell a store opened for reading
    // from one that failed.
    EXPECT_EQ(file.add(), StoreCode::AccessDenied);
    EXPECT_EQ(file.setFileOrder(), 0);
    // The store is empty, so the first read is already the end; any other code would mean that
    // reading itself was refused.
    EXPECT_EQ(file.next(), StoreCode::RecordNotAvailable);
}

TEST(StoreErrors, CreateReplacesAFileButNotOneOpenInThisProcess)
{
    TestFolder folder;
    EntryRecord a;
    EntryRecord b;
    RecordFile first(a);
    RecordFile second(b);
    const QString path = folder.file("same.vtl");
    first.setPath(path);
    second.setPath(path);
    ASSERT_EQ(first.create(), 0);
    ASSERT_EQ(first.open(), 0);
    a.setText(Field::TITLE, "old");
    ASSERT_EQ(first.add(), 0);

    // The second object has nothing open itself. It is refused because the first holds the same
    // path, and replacing the file would pull it away from under that one.
    EXPECT_EQ(second.create(), StoreCode::FileAlreadyOpen);
    // Opens in one process share the file: a converter reads what the main window holds.
    ASSERT_EQ(second.open(), 0);
    EXPECT_EQ(second.recordCount(), 1);
    ASSERT_EQ(second.close(), 0);
    ASSERT_EQ(first.close(), 0);

    // With both closed, the same call goes through and starts an empty file, so the record "old"
    // is gone.
    ASSERT_EQ(second.create(), 0);
    ASSERT_EQ(second.open(), 0);
    EXPECT_EQ(second.recordCount(), 0);
}

namespace {

// The order a key promises, worked out independently of the store.
int compareKeyText(std::string_view a, std::string_view b, bool noCase)
{
    if (noCase)
        return textorder::compareNoCase(a, b);
    // The shorter text counts as padded with blanks, so "a" and "a " are equal. Bytes are compared
    // unsigned: as a signed char, E9 would be negative and sort before the plain letters.
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// A record as it was written, with the position the store gave it; the position identifies it
// among duplicates and settles ties.
struct Row {
    RecordPosition position;
    EntryRecord record;
};

// An optional key leaves out a record whose components are all blank or zero. One component with a
// value is enough to keep it; a key that is not optional holds every record.
bool keyHolds(const KeyInfo &key, const EntryRecord &r)
{
    if (!key.optional)
        return true;
    for (int i = 0; i < key.componentCount; ++i) {
        const Field f = key.components[i];
        if (fieldInfo(f).type == FieldType::Text ? !r.isBlank(f) : r.number(f) != 0)
            return true;
    }
    return false;
}

// The first component that differs decides. Equal keys fall back on the position, so no two rows
// tie and std::sort, which is not stable, still has one possible result.
bool keyLess(const KeyInfo &key, const Row &a, const Row &b)
{
    for (int i = 0; i < key.componentCount; ++i) {
        const Field f = key.components[i];
        int c;
        if (fieldInfo(f).type == FieldType::Text) {
            c = compareKeyText(a.record.text(f), b.record.text(f), key.noCase);
        } else {
            const auto x = a.record.number(f);
            const auto y = b.record.number(f);
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (c != 0)
            return c < 0;
    }
    return a.position < b.position;
}

} // namespace

// Few distinct values, so duplicates, blanks and case twins are common; accented letters
// sort with their base letter (É beside E, š beside S), ÿ with y.
void fillAtRandom(EntryRecord &rec, std::mt19937 &random)
{
    // Thirteen short pieces, among them the empty text and one with a trailing blank, so that
    // texts equal but for padding occur as well.
    const std::vector<std::string> pieces = {"",     "a",    "A",    "b", "Z",  "\xE9", "\xC9",
                                             "\x9A", "\x8A", "\xFF", "0", "a ", "ab"};
    const std::vector<std::int64_t> numbers = {0, 0, 1, -5, 250, 100000};
    rec.clear();
    for (const FieldInfo &info : fieldTable()) {
        if (info.type == FieldType::Text) {
            // A third of the texts start blank, others draw the empty piece, and half get a second
            // piece. About one text in five ends up empty (5/13 times 7/13), enough for optional
            // keys to find records to leave out.
            std::string s = random() % 3 == 0 ? "" : pieces[random() % pieces.size()];
            if (random() % 2)
                s += pieces[random() % pieces.size()];
            rec.setText(info.field, s);
        } else if (info.type == FieldType::Byte) {
            rec.setByte(info.field, static_cast<std::uint8_t>(random() % 2));
        } else {
            rec.setNumber(info.field, numbers[random() % numbers.size()]);
        }
    }
}

// Every key of `file` reads `rows` in the order it sorts them, leaving out what it leaves out.
void expectEveryKeyInOrder(RecordFile &file, const std::vector<Row> &rows)
{
    for (const KeyInfo &key : keyTable()) {
        // A dynamic key has no fixed order to compare with, and the store refuses to read by it.
        if (key.dynamic) {
            EXPECT_NE(file.setKeyOrder(key.id), 0) << key.name;
            continue;
        }
        std::vector<Row> expected;
        for (const Row &r : rows) {
            if (keyHolds(key, r.record))
                expected.push_back(r);
        }
        std::sort(expected.begin(), expected.end(),
                  [&](const Row &a, const Row &b) { return keyLess(key, a, b); });
        std::vector<RecordPosition> want;
        // Positions are compared instead of records: two records with equal keys would look alike
        // in the list, and a swap between them would go unnoticed.
        for (const Row &r : expected)
            want.push_back(r.position);
        std::vector<RecordPosition> got;
        ASSERT_EQ(file.setKeyOrder(key.id), 0) << key.name;
        while (file.next() == 0)
            got.push_back(file.position());
        EXPECT_EQ(got, want) << key.name;
        // Guards the test data: if no record lacked a value for this key, the leaving out would
        // never have been put to the test.
        if (key.optional) {
            EXPECT_LT(got.size(), rows.size()) << key.name << " left nothing out";
        }
    }
}

TEST_F(Store, EveryKeyReadsInItsOrder)
{
    // The fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<Row> rows;
    ASSERT_EQ(file.beginTransaction(1), 0);
    for (int i = 0; i < 300; ++i) {
        fillAtRandom(rec, random);
        ASSERT_EQ(file.add(), 0);
        // Takes a copy of the buffer, which the next round fills with other values.
        rows.push_back({file.position(), rec});
    }
    ASSERT_EQ(file.commit(), 0);
    expectEveryKeyInOrder(file, rows);
}

// Keys built afresh at the end of a bulk write, over a table larger than the page cache: the
// builds keep the table's pages in memory from one to the next, and give that memory back.
TEST_F(Store, KeysBuiltInBulkReadInTheirOrderAndTheBuildsGiveBackTheirMemory)
{
    std::mt19937 random(11);
    std::vector<Row> rows;
    ASSERT_EQ(file.bulkMode(), 0);
    for (int i = 0; i < 4000; ++i) {
        fillAtRandom(rec, random);
        // The two long texts come to at least 6000 bytes a record, so 4000 records make 24 million
        // bytes or more, well above the 16 MB required below.
        rec.setText(Field::CONTENTS, std::string(2000 + random() % 1000, 'n'));
        rec.setText(Field::SONGS, std::string(4000 + random() % 1000, 's'));
        ASSERT_EQ(file.append(), 0);
        rows.push_back({file.position(), rec});
    }
    ASSERT_GT(QFile(path).size(), std::int64_t(16) << 20) << "a table larger than the cache";
    // The keys are built here, so the flush must come before the memory is measured and before a
    // walk by key.
    ASSERT_EQ(file.flush(), 0);
    // SQLite counts its memory for the whole process, so the limit of 14 MB leaves room above the
    // 8 MB cache for whatever else it holds.
    EXPECT_LT(sqlite3_memory_used(), std::int64_t(14) << 20)
        << "a page cache of 8 MB, and no more, after the builds";
    expectEveryKeyInOrder(file, rows);
}

// Records appended many at a time from values worked out beforehand: each in its place with
// every field as it was, whatever their count (written by statements of many records and of
// one); a failure at a record stops right before it, with the records before it written.
TEST_F(Store, RecordsAppendedManyAtATimeKeepTheirOrderAndStopRightBeforeAFailedOne)
{
    std::mt19937 random(5);
    struct Case {
        std::size_t count;
        std::size_t failing; // the record refused, from 1; 0 for none
    };
    // The counts lie on both sides of 16, and 40 is two sixteens with eight over. The failures
    // fall on the first record, the last of the first sixteen, the first of the second, and 35,
    // among the eight left over.
    const Case cases[] = {{0, 0},  {1, 0},  {15, 0},  {16, 0},  {17, 0},
                          {40, 0}, {40, 1}, {40, 16}, {40, 17}, {40, 35}};
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " records, failing " + std::to_string(c.failing));
        std::vector<EntryRecord> records(c.count);
        std::vector<store::RowValues> values(c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            fillAtRandom(records[i], random);
            // The number in the title and in the value makes each record different, so a record in
            // the wrong place cannot pass for the right one.
            records[i].setText(Field::TITLE, "Entry " + std::to_string(i) + " \xE9t\xE9");
            records[i].setDecimal(Field::VALUE, -static_cast<std::int64_t>(i) * 1001);
            values[i].take(records[i]);
        }
        EntryRecord buffer;
        RecordFile bulk(buffer);
        bulk.setPath(folder.file(QStringLiteral("bulk%1.vtl").arg(++made)));
        ASSERT_EQ(bulk.create(), 0);
        ASSERT_EQ(bulk.open(), 0);
        ASSERT_EQ(bulk.bulkMode(), 0);
        // The count is of records and not of calls: to refuse record 17, sixteen are let through,
        // although append is called once for the whole batch.
        if (c.failing != 0)
            bulk.failNext(StoreOp::Append, StoreCode::FileSystemError,
                          static_cast<int>(c.failing - 1));
        // A value that no case can give, so append has to set the count itself, even when nothing
        // was written.
        std::size_t written = 99;
        const int code = bulk.append(values, written);
        const std::size_t kept = c.failing != 0 ? c.failing - 1 : c.count;
        EXPECT_EQ(code, c.failing != 0 ? StoreCode::FileSystemError : StoreCode::NoError);
        EXPECT_EQ(bulk.error().code, code);
        EXPECT_EQ(written, kept);
        // The flush has to work after a failed append too, since the records before the failure
        // are kept.
        ASSERT_EQ(bulk.flush(), 0);

        ASSERT_EQ(bulk.setFileOrder(), 0);
        std::size_t read = 0;
        while (bulk.next() == 0) {
            // Stops before the index below would run past the records that should be there.
            ASSERT_LT(read, kept);
            // Positions run from 1 without a gap, whether a record went in with many others or
            // alone.
            EXPECT_EQ(bulk.position(), static_cast<RecordPosition>(read + 1));
            EXPECT_TRUE(buffer == records[read]) << "record " << read + 1;
            ++read;
        }
        EXPECT_EQ(read, kept);
        ASSERT_EQ(bulk.close(), 0);
    }
}

TEST_F(Store, TitleOrderSortsAccentedLettersWithTheirBaseLetter)
{
    // Some literals are split because a hex escape takes in each hex digit that follows: in
    // "\xFFes" the e would become part of the number.
    for (const char *t : {"\xC9mile", "zebra", "apple", "Zulu",
                          "\xFF"
                          "es",
                          "\x9C"
                          "uvre",
                          "Apple", "\xE9t\xE9",
                          "\x8A"
                          "edo",
                          "Mango",
                          "Stra\xDF"
                          "e",
                          "Strasse"})
        addTitle(t);
    // Besides the case twins, note that Straße was added before Strasse but reads after it: the
    // sharp s is a letter of its own after s, and not equal to "ss".
    ASSERT_EQ(file.setKeyOrder(KeyId::TITLEKEYKEY), 0);
    // Case twins are equal to a nocase key: they keep the order they were added in.
    EXPECT_EQ(titlesInOrder(),
              (std::vector<std::string>{"apple", "Apple", "\xC9mile", "\xE9t\xE9", "Mango",
                                        "\x9C"
                                        "uvre",
                                        "\x8A"
                                        "edo",
                                        "Strasse",
                                        "Stra\xDF"
                                        "e",
                                        "\xFF"
                                        "es",
                                        "zebra", "Zulu"}));
}

TEST_F(Store, KeyOrderReadsUseTheKeysIndex)
{
    ASSERT_EQ(file.close(), 0);
    int indexed = 0;
    for (const KeyInfo &key : keyTable()) {
        // Keys without an index name have no stored order to check, and are passed over.
        if (store::indexName(key.id).empty())
            continue;
        ++indexed;
        for (bool seek : {false, true}) {
            // Both forms of the statement are checked, with and without the seek, since a walk
            // that starts well could still be slow to resume.
            const auto plan = query(path, "EXPLAIN QUERY PLAN " + store::keyOrderSql(key.id, seek));
            std::string text;
            // The last column of SQLite's query plan holds the description of the step, where the
            // index would be named.
            for (const auto &row : plan)
                text += row.back() + "\n";
            EXPECT_NE(text.find("USING INDEX " + store::indexName(key.id)), std::string::npos)
                << key.name << (seek ? " (seek)" : "") << ":\n"
                << text;
            // A temporary B-tree in the plan means that SQLite sorts the rows itself, so the index
            // would not be giving the order.
            EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << key.name << ":\n" << text;
        }
    }
    // Keeps the loop from passing with nothing checked. A change in which keys have an index has
    // to change this number too.
    EXPECT_EQ(indexed, 18); // every key a report or label reads
}

// Titles written by another tool need not be text Windows-1252 can hold, nor even sound
// UTF-8: each reads and sorts as a fixed text of '?' for what cannot be held.
TEST_F(Store, TextFromAnotherToolReadsAndSortsWithQuestionMarks)
{
    // The text read and the text sorted by can differ: the four-byte character reads as one
    // question mark but sorts as four, one for each byte.
    struct Case {
        const char *stored; // UTF-8, or not quite
        const char *reads;
        const char *sortsAs; // what the key order compares it as
    };
    const Case cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80", "Caf\xE9 \x80"},
        {"\xC4\x80ge", "?ge", "?ge"}, // a character Windows-1252 lacks
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b", "a????b"},            // a four-byte form
        {"\xC3(x", "?(x", "?(x"},     // a sequence cut short
        {"\xE2\x82(x", "?(x", "?(x"}, // cut short after two bytes
        {"\x80x", "?x", "?x"},        // a lone continuation byte
        {"\xFFx", "?x", "?x"},        // never a lead byte
        {"x\xE2\x82", "x?", "x?"},    // cut short by the end
    };
    ASSERT_EQ(file.close(), 0);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    store::configureConnection(db);
    for (const Case &c : cases) {
        sqlite3_stmt *stmt = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db, "INSERT INTO entry (title) VALUES (?1)", -1, &stmt, nullptr),
            SQLITE_OK);
        // The length of -1 makes SQLite read up to the closing zero byte. The text is not copied,
        // which is fine for literals that outlive the statement.
        sqlite3_bind_text(stmt, 1, c.stored, -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << c.stored;
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);

    ASSERT_EQ(file.open(), 0);
    // File order follows the order of the inserts, so the walk can be matched with the cases one
    // by one.
    ASSERT_EQ(file.setFileOrder(), 0);
    for (const Case &c : cases) {
        ASSERT_EQ(file.next(), 0) << c.stored;
        EXPECT_EQ(rec.text(Field::TITLE), c.reads) << c.stored;
        // The comparison takes both sides as they are stored, so the expected text is turned into
        // UTF-8 first.
        const std::string sortsAs = cp1252::toUtf8(c.sortsAs);
        const auto *stored = reinterpret_cast<const unsigned char *>(c.stored);
        const auto *expected = reinterpret_cast<const unsigned char *>(sortsAs.data());
        // Zero is required from all three orders: the damaged text has to equal its replacement,
        // whichever order an index uses.
        for (const store::StoredOrder order :
             {store::StoredOrder::Bytes, store::StoredOrder::BytesNoCase,
              store::StoredOrder::NoCase}) {
            EXPECT_EQ(store::compareStored(stored, static_cast<int>(std::strlen(c.stored)),
                                           expected, static_cast<int>(sortsAs.size()), order),
                      0)
                << c.stored;
        }
    }
}

// The stored orders skip a long common start of ASCII quickly: texts that share one, with
// letters beyond ASCII in it or after it, compare as their Windows-1252 texts do.
TEST(StoredOrder, TextsWithALongCommonStartCompareAsTheirTexts)
{
    // Accented letters are mixed with plain ones, so the point where two texts part may come
    // before, inside or after a character of two bytes.
    const std::vector<std::string> pieces = {"a", "A", "b", " ", "Z", "\xE9", "\xC9", "0", "ab"};
    std::mt19937 random(3);
    auto randomText = [&](int pieceCount) {
        std::string s;
        for (int i = 0; i < pieceCount; ++i)
            s += pieces[random() % pieces.size()];
        return s;
    };
    // Only the sign of a comparison has a meaning, and two functions may return different sizes
    // for the same order, so results are cut down to -1, 0 or 1.
    auto sign = [](int c) { return (c > 0) - (c < 0); };
    // The shorter padded with blanks, then byte by byte (as unsigned bytes, like memcmp).
    auto padded = [&sign](std::string a, std::string b, bool noCase) {
        // The order of the two steps matters: a grows to the longer length first, and b is then
        // brought to the size a has by now. With "ab" and "a", b becomes "a ".
        a.resize(std::max(a.size(), b.size()), ' ');
        b.resize(a.size(), ' ');
        return noCase ? sign(cp1252::upper(a).compare(cp1252::upper(b))) : sign(a.compare(b));
    };
    for (int i = 0; i < 3000; ++i) {
        // The common start has up to 23 pieces and each ending at most two. When both endings are
        // empty the texts are equal, so that case is covered as well.
        const std::string start = randomText(static_cast<int>(random() % 24));
        const std::string a = start + randomText(static_cast<int>(random() % 3));
        const std::string b = start + randomText(static_cast<int>(random() % 3));
        const std::string aStored = cp1252::toUtf8(a);
        const std::string bStored = cp1252::toUtf8(b);
        // The lengths passed are those of the UTF-8 forms, which exceed the originals where there
        // are accents: É is one byte in Windows-1252 and two here.
        auto stored = [&](store::StoredOrder order) {
            return sign(
                store::compareStored(reinterpret_cast<const unsigned char *>(aStored.data()),
                                     static_cast<int>(aStored.size()),
                                     reinterpret_cast<const unsigned char *>(bStored.data()),
                                     static_cast<int>(bStored.size()), order));
        };
        // The three orders are held to different rules: plain bytes, bytes after raising to
        // capitals, where É still comes after Z, and the text order, which puts É beside E.
        ASSERT_EQ(stored(store::StoredOrder::Bytes), padded(a, b, false)) << a << " | " << b;
        ASSERT_EQ(stored(store::StoredOrder::BytesNoCase), padded(a, b, true)) << a << " | " << b;
        ASSERT_EQ(stored(store::StoredOrder::NoCase), sign(textorder::compareNoCase(a, b)))
            << a << " | " << b;
    }
}
