// Getting back into a collection after a crash or a damaged file: locks left behind,
// keys to rebuild, special files, a save cut short, the work files of a killed import,
// and values that no field can hold.

#include "data/services/CsvConversion.h"
#include "data/services/FileChecks.h"
#include "data/services/StandardMessages.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"
#include "support/CollectionFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>

using namespace vantrel;

namespace {

QString makeCollection(const QString &path, const std::vector<std::string> &titles)
{
    vantrel::testing::writeTitles(path, titles);
    return path;
}

// Runs statements on the file through a connection of its own, as another tool would.
void exec(const QString &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    store::configureConnection(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr); // a tool that may do anything
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data, int ageSeconds = 0)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    if (ageSeconds > 0) {
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                      QFileDevice::FileModificationTime);
        f.close();
    }
}

// A process id that is not running: one that has just ended.
qint64 endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() ? p.processId() : 999999;
}

QByteArray lockText(qint64 pid, const QString &host)
{
    return QByteArray::number(pid) + "\nvantrel\n" + host.toUtf8() + "\n";
}

ConversionOptions replacing()
{
    ConversionOptions options;
    options.replaceExisting = true;
    return options;
}

class Recovery : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedPlatform scripted;
    EntryRecord rec;
    RecordFile file{rec};
    QString path = makeCollection(folder.file("c.vtl"), {"Alpha", "Beta"});

    void SetUp() override { file.setPath(path); }
};

// Locks that cannot be verified, or whose holder has gone, are taken over by the checked
// open's recovery; a young lock from another host is not, and says who holds it.
TEST_F(Recovery, LeftOverLocksAreTakenOverByTheCheckedOpen)
{
    const QString lock = path + ".lock";
    struct Case {
        const char *what;
        QByteArray text;
        int age;
        bool takenOver;
    };
    const Case cases[] = {
        {"empty", "", 60, true},
        {"unreadable text", "\x01\x02 garbage", 60, true},
        {"another host, old", lockText(4242, "elsewhere.example"), 60, true},
        {"process gone", lockText(endedProcess(), QSysInfo::machineHostName()), 0, true},
        {"another host, young", lockText(4242, "elsewhere.example"), 0, false},
        {"empty, young", "", 0, false},
        // Nobody holds the system's lock on it: its writer was killed as it wrote it.
        {"empty, unlocked, 3 s", "", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(lock, c.text, c.age);
        const int opened = openRecoveringLock(file);
        if (c.takenOver) {
            EXPECT_EQ(opened, 0);
            EXPECT_TRUE(file.isOpen());
            EXPECT_EQ(file.close(), 0);
            EXPECT_FALSE(QFile::exists(lock)); // ours now, and given back
        } else {
            EXPECT_EQ(opened, StoreCode::FileLocked);
            EXPECT_TRUE(file.error().detail.contains(lock));
            if (!c.text.isEmpty()) {
                EXPECT_TRUE(file.error().detail.contains("elsewhere.example"));
            }
            EXPECT_EQ(contents(lock), c.text); // left alone
            QFile::remove(lock);
        }
    }
}

TEST_F(Recovery, ALockOfALiveCopyIsRefusedNamingTheLockFileItsHostAndProcess)
{
    QLockFile other(path + ".lock"); // held by this process, as another copy would
    ASSERT_TRUE(other.tryLock(0));
    ASSERT_EQ(file.sendDriverOption("Recover=10"), 0);
    EXPECT_EQ(file.open(), StoreCode::FileLocked);
    const QString detail = file.error().detail;
    EXPECT_TRUE(detail.contains(path + ".lock")) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QSysInfo::machineHostName())) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QString::number(QCoreApplication::applicationPid())))
        << detail.toStdString();
    // An import onto it is refused in the same words.
    writeFile(folder.file("in.csv"), "\"\"\r\n\"X\"\r\n");
    const ConversionResult result = convertFromCsv(folder.file("in.csv"), path, replacing());
    EXPECT_EQ(result.error.code, StoreCode::FileLocked);
    EXPECT_TRUE(result.message().contains(path + ".lock")) << result.message().toStdString();
}

// Keys in need of a rebuild: the export reads in file order without them, a key order on
// such an open says so, and the rebuild repairs them.
TEST_F(Recovery, MissingKeysNeitherStopTheExportNorHideFromTheRebuild)
{
    exec(path, "DROP INDEX entry_titlekeykey");
    EXPECT_EQ(file.open(kOpenReadOnlyDenyNone), StoreCode::KeyFileMustBeRebuilt);
    const ConversionResult exported = convertToCsv(path, folder.file("c.CSV"));
    EXPECT_TRUE(exported.ok()) << exported.message().toStdString();
    EXPECT_EQ(exported.records, 3);

    ASSERT_EQ(file.openToScan(), 0);
    EXPECT_EQ(file.setKeyOrder(KeyId::TITLEKEYKEY), StoreCode::KeyFileMustBeRebuilt);
    EXPECT_EQ(file.close(), 0);

    const OpenCheck check = checkOpen(file, 1);
    ASSERT_EQ(check.verdict, OpenVerdict::KeysNeedRebuild);
    EXPECT_EQ(standardBox(check.message)->box.caption, "Invalid Key");
    EXPECT_TRUE(rebuildKeysAndOpen(file, 1).opened()); // after the user's Yes
    EXPECT_TRUE(scripted.messages.empty()); // the windows ask, not the check
    EXPECT_EQ(file.setKeyOrder(KeyId::TITLEKEYKEY), 0);
}

TEST_F(Recovery, SpecialFilesAreRefusedBeforeTheyAreOpened)
{
    const QString fifo = folder.file("pipe.vtl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    file.setPath(fifo);
    EXPECT_EQ(file.open(), StoreCode::FileSystemError);
    EXPECT_EQ(file.error().fileText, "not a regular file");
    EXPECT_EQ(file.openToScan(), StoreCode::FileSystemError);
    EXPECT_EQ(RecordFile::copy(fifo, folder.file("copy.vtl")).code, StoreCode::FileSystemError);
    EXPECT_EQ(convertToCsv(fifo, folder.file("pipe.CSV")).error.code, StoreCode::FileSystemError);
    const QString csvFifo = folder.file("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(csvFifo).constData(), 0600), 0);
    EXPECT_EQ(convertFromCsv(csvFifo, folder.file("fromPipe.VTL")).error.code,
              StoreCode::FileSystemError);
    EXPECT_FALSE(QFile::exists(folder.file("fromPipe.VTL")));
    // A device is no collection either.
    file.setPath("/dev/null");
    EXPECT_EQ(file.open(kOpenReadOnlyDenyNone), StoreCode::FileSystemError);
}

// What a crash in the middle of a save leaves: the file with some of the save's pages
// written and the journal that undoes them. Made by copying both while a transaction
// that spilled its pages to the file is still open.
void leaveInterruptedSave(const QString &from, const QString &to)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(from).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    store::configureConnection(db);
    sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE; UPDATE entry SET deleted = 1",
                 nullptr, nullptr, nullptr);
    for (int i = 0; i < 300; ++i)
        sqlite3_exec(db, "INSERT INTO entry (title) VALUES ('Half-saved')", nullptr, nullptr,
                     nullptr);
    ASSERT_TRUE(QFile::exists(from + "-journal"));
    ASSERT_TRUE(QFile::copy(from, to));
    ASSERT_TRUE(QFile::copy(from + "-journal", to + "-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(Recovery, AReadingOpenRollsBackTheJournalOfACrashedSave)
{
    const QString crashed = folder.file("crashed.vtl");
    leaveInterruptedSave(path, crashed);
    const ConversionResult exported = convertToCsv(crashed, folder.file("crashed.CSV"));
    ASSERT_TRUE(exported.ok()) << exported.message().toStdString();
    EXPECT_EQ(exported.records, 3); // the committed state, nothing of the cut save
    EXPECT_FALSE(QFile::exists(crashed + "-journal"));
    EXPECT_EQ(contents(crashed), contents(path));
}

// Work files of an import that was killed go at the next import of the same target,
// once nothing holds them (that import holds the target, so no other import of it runs);
// a part whose lock is held is left alone, and so are another target's.
TEST_F(Recovery, ANewImportRemovesTheWorkFilesOfAKilledOne)
{
    const QString target = folder.file("List.VTL");
    writeFile(folder.file("List.csv"), "\"\"\r\n\"One\"\r\n");
    auto leave = [&](const QString &part, const QByteArray &lock, int age) {
        writeFile(part, QByteArray(4096, 'x'), age);
        writeFile(part + "-journal", "journal", age);
        writeFile("." + part + ".0123456789abcdef.tmp", "tmp", age);
        if (!lock.isNull())
            writeFile(part + ".lock", lock, age);
    };
    QDir::setCurrent(folder.path());
    leave("List.VTL.aaaaaa.part", lockText(endedProcess(), QSysInfo::machineHostName()), 0);
    leave("List.VTL.bbbbbb.part", QByteArray(), 60); // killed before it took its lock
    leave("List.VTL.cccccc.part", QByteArray(), 0);  // killed before it took its lock
    leave("List.VTL.dddddd.part", QByteArray(), 0);
    QLockFile running(folder.file("List.VTL.dddddd.part.lock"));
    ASSERT_TRUE(running.tryLock(0));
    leave("Other.VTL.eeeeee.part", lockText(endedProcess(), QSysInfo::machineHostName()), 0);
    writeFile(".List.VTL.ffffff.part.0123456789abcdef.tmp", "killed making its part");

    const ConversionResult imported = convertFromCsv(folder.file("List.csv"), target);
    ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(),
              ".List.VTL.dddddd.part.0123456789abcdef.tmp "
              ".Other.VTL.eeeeee.part.0123456789abcdef.tmp "
              "List.VTL "
              "List.VTL.dddddd.part List.VTL.dddddd.part-journal List.VTL.dddddd.part.lock "
              "List.csv Other.VTL.eeeeee.part Other.VTL.eeeeee.part-journal "
              "Other.VTL.eeeeee.part.lock c.vtl");
}

// The hidden temporaries of a Save As (or a new collection) killed during its copy go at
// the next Save As into that folder, once their writer has gone: its lock was left by a
// process that ended, or it left no lock at all. A copy that still runs keeps its own, and
// an import's work files are the import's to clean.
TEST_F(Recovery, ASaveAsRemovesTheTemporariesOfKilledCopies)
{
    QDir::setCurrent(folder.path());
    const QByteArray ended = lockText(endedProcess(), QSysInfo::machineHostName());
    writeFile(".A.vtl.0123456789abcdef.tmp", QByteArray(8192, 'a'));
    writeFile(".A.vtl.0123456789abcdef.tmp-journal", "journal");
    writeFile("A.vtl.lock", ended);
    writeFile(".B.vtl.1111111111111111.tmp", QByteArray(8192, 'b'));
    writeFile(".B.vtl.1111111111111111.tmp-journal", "journal");
    QLockFile running(folder.file("B.vtl.lock"));
    ASSERT_TRUE(running.tryLock(0));
    writeFile(".C.vtl.2222222222222222.tmp-journal", "journal"); // its file went, not its journal
    writeFile(".D.VTL.abcdef.part.3333333333333333.tmp", "import");
    writeFile(".E.vtl.notahexnumber.tmp", "someone else's");

    ASSERT_EQ(RecordFile::copy(path, folder.file("Copy.vtl")).code, 0);
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(),
              ".B.vtl.1111111111111111.tmp .B.vtl.1111111111111111.tmp-journal "
              ".D.VTL.abcdef.part.3333333333333333.tmp .E.vtl.notahexnumber.tmp B.vtl.lock "
              "Copy.vtl c.vtl");

    // Once the other copy has ended, a new collection there takes its leftovers too.
    running.unlock();
    RecordFile fresh(rec);
    fresh.setPath(folder.file("New.vtl"));
    ASSERT_EQ(fresh.create(), 0);
    EXPECT_FALSE(QFile::exists(folder.file(".B.vtl.1111111111111111.tmp")));
    EXPECT_FALSE(QFile::exists(folder.file(".B.vtl.1111111111111111.tmp-journal")));
}

// Values a field cannot hold, put there by another tool: a read meets them as damage (the
// window's load then refuses the collection), none reads as another value.
TEST_F(Recovery, ValuesOutsideTheirFieldAreDamageNeverAnotherValue)
{
    struct Case {
        const char *what;
        const char *sql;
        const char *fault;
    };
    const Case cases[] = {
        {"byte 256", "UPDATE entry SET deleted = 256 WHERE rowid = 2", "deleted"},
        {"byte 300", "UPDATE entry SET deleted = 300 WHERE rowid = 2", "deleted"},
        {"byte -1", "UPDATE entry SET listbystars = -1 WHERE rowid = 2", "listbystars"},
        {"date 2^32+1", "UPDATE entry SET createddate = 4294967297 WHERE rowid = 2", "createddate"},
        {"decimal 16 digits", "UPDATE entry SET value = 10000000000000000 WHERE rowid = 2",
         "value"},
        {"text too long", "UPDATE entry SET title = 'T' || printf('%.200c', 'x') WHERE rowid = 2",
         "title"},
        {"blob for text", "UPDATE entry SET title = x'4142' WHERE rowid = 2", "title"},
        {"real for a whole number", "UPDATE entry SET deleted = 0.5 WHERE rowid = 2", "deleted"},
        {"position 0", "UPDATE entry SET rowid = 0 WHERE rowid = 2", "position"},
        // A NULL needs the NOT NULL taken out of the table for a moment, as a tool could.
        {"NULL",
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_schema SET sql = replace(sql, 'title TEXT NOT NULL', 'title TEXT') "
         "WHERE name = 'entry';"
         "PRAGMA writable_schema = RESET;"
         "UPDATE entry SET title = NULL WHERE rowid = 2;"
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_schema SET sql = replace(sql, 'title TEXT DEFAULT', "
         "'title TEXT NOT NULL DEFAULT') WHERE name = 'entry';"
         "PRAGMA writable_schema = RESET;",
         "no value in title"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = makeCollection(folder.file("crafted.vtl"), {"Alpha", "Beta"});
        exec(crafted, c.sql);
        const QByteArray before = contents(crafted);
        file.setPath(crafted);
        // The page check of an open for writing sees a NULL, and calls it damage (not keys
        // to rebuild); every other value is met by the read that reaches it.
        if (std::string(c.what) == "NULL") {
            EXPECT_EQ(file.open(), StoreCode::FileSystemError);
            EXPECT_EQ(file.error().fileCode, SQLITE_CORRUPT);
            EXPECT_TRUE(file.error().fileText.contains(c.fault))
                << file.error().fileText.toStdString();
        } else {
            ASSERT_EQ(file.open(), 0);
            ASSERT_EQ(file.setFileOrder(), 0);
            while (file.next() == 0) {
            }
            EXPECT_EQ(file.error().code, StoreCode::FileSystemError);
            EXPECT_EQ(file.error().fileCode, SQLITE_CORRUPT);
            EXPECT_TRUE(file.error().fileText.contains(c.fault))
                << file.error().fileText.toStdString();
            static_cast<void>(file.close()); // the damage the read met is what is checked
        }

        ASSERT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
        ASSERT_EQ(file.setFileOrder(), 0);
        int code = 0;
        int read = 0;
        while ((code = file.next()) == 0)
            ++read;
        EXPECT_EQ(code, StoreCode::FileSystemError);
        EXPECT_EQ(read, std::string(c.what) == "position 0" ? 0 : 1); // stops at the damage
        static_cast<void>(file.close()); // the damage the read met is what is checked
        EXPECT_EQ(convertToCsv(crafted, folder.file("crafted.CSV"), replacing()).error.code,
                  StoreCode::FileSystemError);
        EXPECT_EQ(contents(crafted), before);
        QFile::remove(crafted);
    }
}

// A save waits for a reader that holds the file (a long export by another copy of the
// program) instead of failing after a second.
TEST_F(Recovery, ASaveWaitsForAnExportThatIsReading)
{
    QProcess reader;
    reader.start("bash", {"-c", "{ echo 'BEGIN; SELECT count(*) FROM entry;'; sleep 3; "
                                "echo 'COMMIT;'; } | sqlite3 " +
                                    path});
    ASSERT_TRUE(reader.waitForReadyRead(5000)); // the read transaction holds the file
    ASSERT_EQ(file.open(), 0);
    ASSERT_EQ(file.beginTransaction(1), 0);
    rec.clear();
    rec.setText(Field::TITLE, "Saved while exported");
    ASSERT_EQ(file.add(), 0);
    EXPECT_EQ(file.commit(), 0) << file.error().text.toStdString();
    reader.waitForFinished();
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(convertToCsv(path, folder.file("c.CSV")).records, 4);
}

} // namespace
