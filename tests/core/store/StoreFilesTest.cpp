/*
 * Exercises RecordFile on real SQLite files: which files it refuses, how it rebuilds keys, defers
 * them in bulk mode, copies collections, respects locks and checks pages. The fixture binds one
 * EntryRecord to one RecordFile, so reads fill that record and add() or append() store what it
 * holds; tests clear it before filling in a new entry. Most calls return 0 or a StoreCode, with
 * details kept in error(). Damage is done behind RecordFile's back, through plain SQLite or direct
 * byte writes while the file is closed. Byte and folder snapshots then show whether a refused call
 * left traces.
 */
#include "data/record/CollectionKeys.h"
#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vantrel;

namespace {

// Returns an empty array when the file cannot be opened, so a vanished file does not match a
// snapshot that had content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeData(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Plain SQLite on the file, as any other tool would use it.
void runSql(const QString &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    store::configureConnection(db); // the collations, so our indexes can be touched
    // Set after configureConnection(), so triggers and views are on for this connection whatever
    // that call chose.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 1, nullptr);
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << " in " << sql;
    // SQLite allocates the message, so it must be released with sqlite3_free(), which accepts null
    // when there was no error.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Looks up the page where a table or index begins. Returns 0 when the name is not found, which
// damagePage() rejects. The read-only open keeps the lookup itself from changing the file.
int rootPage(const QString &path, const std::string &name)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const int page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return page;
}

// Overwrites the b-tree header of one page: SQLite then finds the page damaged.
void damagePage(const QString &path, int page)
{
    // Page 0 means that rootPage() found nothing, and page 1 also carries the database header,
    // whose loss would be a different kind of damage.
    ASSERT_GT(page, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, and the files are taken to have 4096-byte pages: page 5 starts
    // at byte 16384.
    f.seek(static_cast<qint64>(page - 1) * 4096);
    // FF is not a valid b-tree page type, so SQLite reports corruption as soon as it reads this
    // page.
    f.write(QByteArray(8, '\xFF'));
}

// Member order matters: file is bound to rec and path is built from folder, so both rec and folder
// must be declared, and thus constructed, first.
class StoreFiles : public ::testing::Test {
public:
    TestFolder folder;
    EntryRecord rec;
    RecordFile file{rec};
    QString path = folder.file("c.vtl");

    void SetUp() override { file.setPath(path); }

    // A closed collection with `n` entries titled t0, t1, ...
    void makeCollection(int n)
    {
        std::vector<EntryRecord> records;
        for (const std::string &title : vantrel::testing::numberedTitles("t", n)) {
            EntryRecord r;
            r.setText(Field::TITLE, title);
            // The letter depends on how many records came before, so text and position can be
            // checked together: the seventh record, t6, holds 3000 times 'g'.
            r.setText(Field::SONGS, std::string(3000, 'a' + records.size() % 26)); // overflow pages
            records.push_back(r);
        }
        vantrel::testing::writeRecords(path, records);
    }

    std::vector<std::string> titlesInKeyOrder()
    {
        // Walking the keys moves the file's position and overwrites rec. Any nonzero code from
        // next() ends the loop, so a read error shows up as a short list; callers compare the size
        // or the full content.
        std::vector<std::string> out;
        if (file.setKeyOrder(KeyId::TITLEKEYKEY) != 0)
            return out;
        while (file.next() == 0)
            out.emplace_back(rec.text(Field::TITLE));
        return out;
    }

    std::vector<QString> folderEntries(const QString &dir)
    {
        // Hidden files are listed too, so a leftover whose name starts with a dot would be
        // noticed. Subfolders are left out.
        std::vector<QString> out;
        for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            out.push_back(name);
        return out;
    }
};

// The fixture is passed to make() because several cases start from a sound collection and then
// spoil one thing. The code is what open(), buildKeys() and copy() must all report.
struct ForeignCase {
    const char *name;
    std::function<void(StoreFiles &, const QString &)> make;
    int code;
};

} // namespace

TEST_F(StoreFiles, FilesThatAreNoSoundCollectionAreRefusedAndLeftAsTheyWere)
{
    const std::vector<ForeignCase> cases = {
        {"text file", [](StoreFiles &, const QString &p) { writeData(p, QByteArray(2000, 'x')); },
         StoreCode::InvalidRecordDeclaration},
        {"empty file", [](StoreFiles &, const QString &p) { writeData(p, {}); },
         StoreCode::InvalidRecordDeclaration},
        {"another program's database",
         [](StoreFiles &, const QString &p) {
             runSql(p, "PRAGMA application_id = 4660; CREATE TABLE notes (a)");
         },
         StoreCode::InvalidRecordDeclaration},
        {"our table without our marks",
         [](StoreFiles &, const QString &p) {
             // Table and version are right, but application_id keeps SQLite's default of 0, so the
             // file is not recognised as a collection.
             runSql(p, store::createTableSql() + "; PRAGMA user_version = 1");
         },
         StoreCode::InvalidRecordDeclaration},
        {"newer layout",
         [](StoreFiles &t, const QString &p) {
             t.makeCollection(2);
             runSql(p, "PRAGMA user_version = 2");
         },
         StoreCode::InvalidRecordDeclaration},
        {"trigger",
         [](StoreFiles &t, const QString &p) {
             t.makeCollection(2);
             // If this file were accepted, the first added entry would empty the table.
             runSql(p, "CREATE TRIGGER t AFTER INSERT ON entry BEGIN DELETE FROM entry; END");
         },
         StoreCode::InvalidRecordDeclaration},
        {"view",
         [](StoreFiles &t, const QString &p) {
             t.makeCollection(2);
             runSql(p, "CREATE VIEW v AS SELECT title FROM entry");
         },
         StoreCode::InvalidRecordDeclaration},
        {"extra table",
         [](StoreFiles &t, const QString &p) {
             t.makeCollection(2);
             runSql(p, "CREATE TABLE more (a)");
         },
         StoreCode::InvalidRecordDeclaration},
        {"other columns",
         [](StoreFiles &, const QString &p) {
             // Here both marks are right and the columns are wrong, which shows that the marks
             // alone are not enough.
             runSql(p, "CREATE TABLE entry (rowid INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT);"
                       "PRAGMA application_id = " +
                           std::to_string(store::kApplicationId) + "; PRAGMA user_version = 1");
         },
         StoreCode::InvalidRecordDeclaration},
        {"damaged rows",
         [](StoreFiles &t, const QString &p) {
             t.makeCollection(40);
             damagePage(p, rootPage(p, "entry"));
         },
         StoreCode::FileSystemError},
    };
    for (const ForeignCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.make(*this, path);
        // Taken after the case is built and before RecordFile touches the file, so any later
        // difference comes from the calls being tested.
        const QByteArray before = bytesOf(path);
        const auto entriesBefore = folderEntries(folder.path());
        for (int mode : {kOpenReadWriteDenyWrite, kOpenReadOnlyDenyNone}) {
            if (c.code == StoreCode::FileSystemError && mode == kOpenReadOnlyDenyNone) {
                // Only opens for writing check every page; a reader meets the damage as it reads.
                ASSERT_EQ(file.open(mode), 0);
                ASSERT_EQ(file.setFileOrder(), 0);
                EXPECT_EQ(file.next(), StoreCode::FileSystemError);
                // The low byte of an extended SQLite result code is its primary code, so every
                // variety of SQLITE_CORRUPT matches.
                EXPECT_EQ(file.error().fileCode & 0xFF, SQLITE_CORRUPT);
                ASSERT_EQ(file.close(), 0);
                continue;
            }
            EXPECT_EQ(file.open(mode), c.code);
            EXPECT_FALSE(file.isOpen());
            EXPECT_EQ(file.error().code, c.code);
        }
        // A key rebuild must not try to repair a file that is no sound collection; it gives the
        // same code as opening it.
        EXPECT_EQ(file.buildKeys(), c.code);
        EXPECT_EQ(RecordFile::copy(path, folder.file("copy.vtl")).code, c.code);
        if (c.code == StoreCode::FileSystemError) {
            // This is still the error from buildKeys(): copy() is static and returns its own error
            // without touching the one held by file.
            EXPECT_EQ(file.error().fileCode & 0xFF, SQLITE_CORRUPT);
            EXPECT_FALSE(file.error().fileText.isEmpty());
        }
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(folderEntries(folder.path()), entriesBefore); // no lock, journal or copy left
    }
}

// damage() changes a closed collection in place. Two tests use this type: one expects a rebuild to
// succeed, the other compares two ways of checking pages.
struct KeyDamage {
    const char *name;
    std::function<void(const QString &)> damage;
};

TEST_F(StoreFiles, KeysThatAreMissingForeignOrDamagedAreRebuiltFromTheRows)
{
    const std::vector<KeyDamage> cases = {
        {"missing index", [](const QString &p) { runSql(p, "DROP INDEX entry_titlekeykey"); }},
        {"foreign index",
         [](const QString &p) { runSql(p, "CREATE INDEX mine ON entry (value)"); }},
        // Names made to break out of a statement they are pasted into.
        {"index named to end its statement",
         [](const QString &p) {
             // The doubled quote stands for one quote inside the name. Pasted unescaped into a
             // quoted DROP INDEX, the name would close the quotes early and its delete would run
             // as a statement of its own.
             runSql(p, "CREATE INDEX \"x\"\"; delete from entry; --\" ON entry (value)");
         }},
        {"index named with quotes and brackets",
         [](const QString &p) {
             runSql(p, "CREATE INDEX [a'); drop table entry; --\"] ON entry (songs)");
         }},
        {"index of other columns",
         [](const QString &p) {
             // The name is one the collection expects but the columns are not, so comparing index
             // names would miss it.
             runSql(
                 p,
                 "DROP INDEX entry_locationkey; CREATE INDEX entry_locationkey ON entry (songs)");
         }},
        {"damaged index pages",
         [](const QString &p) { damagePage(p, rootPage(p, "entry_titlekeykey")); }},
    };
    for (const KeyDamage &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        makeCollection(30);
        ASSERT_EQ(file.open(), 0);
        ASSERT_EQ(file.get(30), 0);
        ASSERT_EQ(file.deleteCurrent(), 0); // the highest position is gone, never reused
        // Recorded while the keys are still sound. The order is that of text, so t10 comes before
        // t2, and t29 is missing.
        const std::vector<std::string> expected = titlesInKeyOrder();
        ASSERT_EQ(expected.size(), 29u);
        ASSERT_EQ(file.close(), 0);

        c.damage(path);
        // The open must report the key trouble and leave the file closed. buildKeys() then works
        // on the closed file, after which a normal open succeeds.
        EXPECT_EQ(file.open(), StoreCode::KeyFileMustBeRebuilt);
        EXPECT_EQ(file.error().text, "Key File Must Be Rebuilt");
        EXPECT_FALSE(file.isOpen());
        ASSERT_EQ(file.buildKeys(), 0);
        ASSERT_EQ(file.open(), 0);
        EXPECT_EQ(titlesInKeyOrder(), expected);
        // Rows keep their positions through the rebuild: position 7 is still the seventh entry
        // made, t6 with its run of 'g'.
        ASSERT_EQ(file.get(7), 0);
        EXPECT_EQ(rec.text(Field::TITLE), "t6");
        EXPECT_EQ(rec.text(Field::SONGS), std::string(3000, 'g'));
        rec.clear();
        ASSERT_EQ(file.add(), 0);
        // Entry 30 was deleted, so the highest position left is 29. A rebuild that lost the
        // position counter would give 30 here instead of 31.
        EXPECT_EQ(file.position(), 31);
        ASSERT_EQ(file.close(), 0);
    }
}

// A file from another program may leave the entry list's strings blank: rebuilding the
// keys derives them, and only those that are blank.
TEST_F(StoreFiles, RebuildingTheKeysDerivesListStringsLeftBlank)
{
    struct Row {
        const char *title, *supplier, *titleKey, *artistKey; // as stored
        const char *wantTitleKey, *wantArtistKey;            // after the rebuild
        std::uint8_t deleted = 0;
    };
    // The strings are "title (supplier)" and "supplier (title)". Without a supplier the first
    // becomes "Solo ()" and the second stays blank. Each string is judged on its own: "Kept" keeps
    // its title string and gains the other. The long title is cut to 50 characters in the title
    // string, while the artist string, 66 characters long, stays whole.
    const std::vector<Row> rows = {
        {"Word", "Acme", "", "", "Word (Acme)", "Acme (Word)"},
        {"Solo", "", "", "", "Solo ()", ""},
        {"Kept", "Maker", "Own text", "", "Own text", "Maker (Kept)"},
        {"Both", "Maker", "Both (Maker)", "Maker (Both)", "Both (Maker)", "Maker (Both)"},
        {"", "Ghost", "", "", "", ""},      // no title, no entry: left as it is
        {"Old", "Acme", "", "", "", "", 1}, // a version kept for undo: as written
        {"A title well beyond the fifty characters a list string holds", "Cut", "", "",
         "A title well beyond the fifty characters a list st",
         "Cut (A title well beyond the fifty characters a list string holds)"},
        {"Caf\xe9", "Z\xfcrich", "", "", "Caf\xe9 (Z\xfcrich)", "Z\xfcrich (Caf\xe9)"},
    };
    makeCollection(0);
    ASSERT_EQ(file.open(), 0);
    for (const Row &r : rows) {
        rec.clear();
        rec.setText(Field::TITLE, r.title);
        rec.setText(Field::ARTIST, r.supplier);
        rec.setText(Field::TITLEKEY, r.titleKey);
        rec.setText(Field::ARTISTKEY, r.artistKey);
        rec.setByte(Field::DELETED, r.deleted);
        ASSERT_EQ(file.add(), 0);
    }
    ASSERT_EQ(file.close(), 0);

    ASSERT_EQ(file.buildKeys(), 0);
    ASSERT_EQ(file.open(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].title);
        // Entries were added to an empty collection in table order, so row i sits at position i +
        // 1.
        ASSERT_EQ(file.get(static_cast<RecordPosition>(i + 1)), 0);
        EXPECT_EQ(rec.text(Field::TITLE), rows[i].title);
        EXPECT_EQ(rec.text(Field::TITLEKEY), rows[i].wantTitleKey);
        EXPECT_EQ(rec.text(Field::ARTISTKEY), rows[i].wantArtistKey);
    }
    ASSERT_EQ(file.close(), 0);
}

TEST_F(StoreFiles, BulkModeDefersTheKeysToTheFlush)
{
    makeCollection(0);
    ASSERT_EQ(file.open(), 0);
    ASSERT_EQ(file.bulkMode(), 0);
    // Bulk mode and an explicit transaction exclude each other.
    EXPECT_EQ(file.beginTransaction(1), StoreCode::TransactionFailed);
    for (int i = 0; i < 500; ++i) {
        rec.clear();
        // Titles go in backwards, t499 first, so reading them in append order could not pass for
        // key order.
        rec.setText(Field::TITLE, "t" + std::to_string(499 - i));
        ASSERT_EQ(file.append(), 0);
    }
    EXPECT_EQ(titlesInKeyOrder().front(), "t0"); // in order even while the keys are down
    ASSERT_EQ(file.flush(), 0);
    const auto keys = titlesInKeyOrder();
    ASSERT_EQ(keys.size(), 500u);
    // Keys sort as text, not as numbers: t1 is followed by t10, and t2 comes later.
    EXPECT_EQ(keys[1], "t1");
    EXPECT_EQ(keys[2], "t10");
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.open(), 0); // every key is back: the file passes its checks
    EXPECT_EQ(file.recordCount(), 500);

    // Closing in bulk mode keeps what was appended, keys and all.
    ASSERT_EQ(file.bulkMode(), 0);
    rec.clear();
    rec.setText(Field::TITLE, "late");
    // No flush follows, so close() has to restore the keys itself; otherwise the next open would
    // answer KeyFileMustBeRebuilt.
    ASSERT_EQ(file.append(), 0);
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.open(), 0);
    EXPECT_EQ(file.recordCount(), 501);
    ASSERT_EQ(file.buildKeys(), 0); // on an open file too
    EXPECT_EQ(titlesInKeyOrder().size(), 501u);
}

TEST_F(StoreFiles, CopyWritesACompleteCopyAndNeverHarmsTheSource)
{
    makeCollection(5);
    // The first spelling tried below goes through a folder "sub" that does not exist, so the two
    // names have to be recognised as the same file without that folder being there.
    const QByteArray original = bytesOf(path);
    // Onto itself, under another spelling of the same name: nothing happens.
    EXPECT_EQ(RecordFile::copy(path, folder.path() + "/./sub/../c.vtl").code, 0);
    EXPECT_EQ(RecordFile::copy(path, path).code, 0);
    EXPECT_EQ(bytesOf(path), original);

    ASSERT_TRUE(QDir(folder.path()).mkdir("other"));
    const QString target = folder.file("other/copy.vtl");
    // The target already exists and is not even a database; copying replaces it whole.
    writeData(target, "an older file of that name");
    ASSERT_EQ(RecordFile::copy(path, target).code, 0);
    EXPECT_EQ(bytesOf(path), original);
    // The copy must leave no temporary or lock file beside the target.
    EXPECT_EQ(folderEntries(folder.file("other")), std::vector<QString>{"copy.vtl"});
    EntryRecord other;
    RecordFile copy(other);
    copy.setPath(target);
    ASSERT_EQ(copy.open(), 0);
    EXPECT_EQ(copy.recordCount(), 5);
    ASSERT_EQ(copy.get(3), 0); // positions carry over
    EXPECT_EQ(other.text(Field::TITLE), "t2");

    // A target that is open here is not replaced; neither is anything by a failing copy.
    EXPECT_EQ(RecordFile::copy(path, target).code, StoreCode::FileAlreadyOpen);
    // The target has to be closed first, or the calls below could fail with FileAlreadyOpen
    // instead of the code they look for.
    ASSERT_EQ(copy.close(), 0);
    EXPECT_EQ(RecordFile::copy(folder.file("none.vtl"), target).code, StoreCode::FileNotFound);
    EXPECT_EQ(RecordFile::copy(path, folder.file("none/x.vtl")).code, StoreCode::PathNotFound);
    // The failure is armed through file but strikes the static copy(), so it is not tied to the
    // object it was set on.
    file.failNext(StoreOp::Copy, StoreCode::FileSystemError);
    const StoreError failed = RecordFile::copy(path, folder.file("failed.vtl"));
    EXPECT_EQ(failed.code, StoreCode::FileSystemError);
    EXPECT_EQ(failed.fileCode, SQLITE_IOERR);
    EXPECT_FALSE(QFileInfo::exists(folder.file("failed.vtl")));
    ASSERT_EQ(copy.open(), 0);
    // The earlier copy from a missing source named this same target; its five entries must have
    // survived that failure.
    EXPECT_EQ(copy.recordCount(), 5);
}

TEST_F(StoreFiles, AFailedCopyGivesBackAnErrorOfItsOwn)
{
    makeCollection(1);
    ASSERT_EQ(file.open(), 0);
    // The collection has one entry, so position 999 leaves a known error in file for the copies
    // below to disturb, if they could.
    EXPECT_EQ(file.get(999), StoreCode::RecordNotAvailable);
    const StoreError missing = RecordFile::copy(folder.file("none.vtl"), folder.file("x.vtl"));
    EXPECT_EQ(missing.code, StoreCode::FileNotFound);
    EXPECT_EQ(missing.text, "File Not Found");
    // The declaration keeps the error of its own last call.
    EXPECT_EQ(file.error().code, StoreCode::RecordNotAvailable);

    // Later copies, failing or not, do not change it.
    ASSERT_EQ(file.close(), 0);
    EXPECT_EQ(RecordFile::copy(path, folder.file("none/x.vtl")).code, StoreCode::PathNotFound);
    ASSERT_EQ(RecordFile::copy(path, folder.file("y.vtl")).code, 0);
    // The returned error is a value of its own, so later copies with other outcomes do not alter
    // it.
    EXPECT_EQ(missing.code, StoreCode::FileNotFound);
}

namespace {

// Another running copy of the program: a child process that opens the file and holds it
// until it is killed.
class Holder {
public:
    // Returns once the child has tried to open the file: the parent blocks on the pipe until the
    // child sends its result. After that the lock is in place and tests need no waiting time.
    explicit Holder(const QString &path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            EntryRecord rec;
            RecordFile file(rec);
            file.setPath(path);
            const char code = static_cast<char>(file.open());
            (void)!::write(ready[1], &code, 1);
            // The child must not leave this loop; if it returned, it would carry on with the
            // parent's tests as a second process.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        (void)!::read(ready[0], &m_code, 1);
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    char openCode() const { return m_code; }
    // waitpid() returns when the child has really ended and been reaped, so what follows does not
    // race with a dying process.
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            // Makes a second call do nothing. The destructor calls kill() again after an explicit
            // one, and by then the process number could belong to another process.
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    // Stays -1 if the pipe or the fork fails, so the caller's check for 0 catches a holder that
    // never came up.
    char m_code = -1;
};

} // namespace

TEST_F(StoreFiles, AFileHeldByAnotherRunningCopyIsLocked)
{
    makeCollection(3);
    Holder holder(path);
    ASSERT_EQ(holder.openCode(), 0);

    EXPECT_EQ(file.open(), StoreCode::FileLocked);
    EXPECT_EQ(file.error().text, "File Is Already Locked");
    // Asking for recovery does not take a lock its live holder still has.
    EXPECT_EQ(file.sendDriverOption("Recover=10"), 0);
    EXPECT_EQ(file.open(), StoreCode::FileLocked);
    // Creating would wipe the file under its holder, so it is refused just like opening for
    // writing.
    EXPECT_EQ(file.create(), StoreCode::FileLocked);
    EXPECT_EQ(RecordFile::copy(folder.file("c.vtl"), path).code, 0); // onto itself: nothing to do
    // Others may still read.
    ASSERT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
    EXPECT_EQ(file.recordCount(), 3);
    ASSERT_EQ(file.close(), 0);

    // A holder that died leaves a lock that is plainly stale.
    holder.kill();
    // SIGKILL gives the child no chance to tidy up, so this open has to get past a lock whose
    // owner no longer exists.
    ASSERT_EQ(file.open(), 0);
    EXPECT_EQ(file.recordCount(), 3);
}

TEST_F(StoreFiles, RecoverGivesUpALockWhoseHolderCannotBeKnown)
{
    makeCollection(1);
    const QString lock = path + ".lock";
    // The content names no holder, so it cannot be told whether one is still alive. Without the
    // recovery option the file counts as locked.
    writeData(lock, "not a lock file's contents\n");
    EXPECT_EQ(file.open(), StoreCode::FileLocked);
    // Option names are matched without regard to case, and blanks around name and value are
    // ignored.
    EXPECT_EQ(file.sendDriverOption(" recover = 10 "), 0);
    EXPECT_EQ(file.open(), StoreCode::FileLocked); // too young to be given up

    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Backdating the lock by 60 seconds replaces a real wait. With the same option set, the fresh
    // lock was respected and this older one is given up.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                              QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(file.open(), 0);
    ASSERT_EQ(file.close(), 0);
    EXPECT_FALSE(QFileInfo::exists(lock)); // the lock goes with the last writer
}

TEST_F(StoreFiles, QuickScanIsAcceptedOnAnOpenFile)
{
    makeCollection(2);
    ASSERT_EQ(file.open(), 0);
    EXPECT_EQ(file.sendDriverOption("QUICKSCAN=on"), 0);
    ASSERT_EQ(file.setFileOrder(), 0);
    EXPECT_EQ(file.next(), 0);
    // The option is switched off in the middle of a pass; with two entries in the file, the second
    // next() must still deliver one.
    EXPECT_EQ(file.sendDriverOption("QUICKSCAN=off"), 0);
    EXPECT_EQ(file.next(), 0);
}

// The check of every page, run beside the reads after an open for writing, refuses what the
// open would have refused: no write reaches the file before its verdict, and the verdict is
// the code the open gives without it.
TEST_F(StoreFiles, APageCheckBesideTheReadsRefusesEveryWriteToAFileTheOpenWouldRefuse)
{
    const std::vector<KeyDamage> cases = {
        {"sound file", [](const QString &) {}},
        {"damaged index pages",
         [](const QString &p) { damagePage(p, rootPage(p, "entry_titlekeykey")); }},
        {"damaged free page list",
         [](const QString &p) {
             // The rows read as ever; only the check of every page sees the damage.
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The field is a big-endian page number. 00 00 FF F0 is page 65520, far past the end
             // of a 30-entry file.
             f.seek(32); // the header's first trunk page of the free list
             // The length is given because the bytes begin with zeros; taken as a C string, the
             // array would be empty.
             f.write(QByteArray("\x00\x00\xFF\xF0", 4));
         }},
    };
    for (const KeyDamage &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        makeCollection(30);
        c.damage(path);
        // The ordinary open supplies the reference: 0 for the sound file, a refusal code for the
        // damaged ones. Every later step is measured against it.
        const int refused = file.open();
        static_cast<void>(file.close());
        // Guards the test itself: damage that the ordinary open did not notice would make the
        // comparisons below pass without proving anything.
        EXPECT_EQ(refused != 0, std::string(c.name) != "sound file") << refused;
        const QByteArray before = bytesOf(path);

        file.setPageCheckBesideReads(true);
        ASSERT_EQ(file.open(), 0);
        // Switched off again at once because file is reused: the next case needs an ordinary open
        // for its reference code.
        file.setPageCheckBesideReads(false);
        ASSERT_EQ(file.setFileOrder({Field::TITLE}), 0);
        // Reads work even on a damaged file, since they do not wait for the verdict.
        EXPECT_EQ(file.next(), 0);
        rec.clear();
        rec.setText(Field::TITLE, "new");
        // On the sound file this add succeeds and changes the file, which is why the bytes are
        // compared for refused files alone.
        EXPECT_EQ(file.add(), refused);
        EXPECT_EQ(file.pageCheck(), refused);
        if (refused != 0) {
            EXPECT_EQ(file.error().code, refused);
            // A transaction may begin on a refused file; the verdict comes out at commit(), and
            // rollback() then ends the transaction normally.
            EXPECT_EQ(file.beginTransaction(1), 0);
            EXPECT_EQ(file.commit(), refused);
            EXPECT_EQ(file.rollback(), 0);
            // With damaged index pages a rebuild on the closed file would succeed, as the key test
            // above shows, but on a file opened this way it is refused like any other write.
            EXPECT_EQ(file.buildKeys(), refused);
        }
        ASSERT_EQ(file.close(), 0);
        EXPECT_EQ(file.pageCheck(), refused); // kept until the next open
        if (refused != 0) {
            EXPECT_EQ(bytesOf(path), before);
        }
    }
}
