// Every store operation the program performs, with the Nth read, write, sync or lock
// failing, or the disk full at the Nth write, for N counted up from 1 until the operation
// no longer meets the fault. At every N: the operation reports the error (or succeeds),
// the files hold exactly the state before it or after it, and the same operation then
// works.

#include "FaultVfs.h"
#include "data/services/CsvConversion.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

using namespace vantrel;
using faults::Kind;

namespace {

constexpr int kMostFaults = 5000; // a bound in case an operation never stops meeting them

void addTitle(RecordFile &file, EntryRecord &rec, const std::string &title, int deleted = 0)
{
    rec.clear();
    rec.setText(Field::TITLE, title);
    rec.setByte(Field::DELETED, static_cast<std::uint8_t>(deleted));
    ASSERT_EQ(file.add(), 0);
}

// Header, four entries; entry 2 saved once (position 2 superseded by position 6), as a
// collection in use looks. Made once, copied for each scene.
void makeTemplate(const QString &path)
{
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    ASSERT_EQ(file.create(), 0);
    ASSERT_EQ(file.open(), 0);
    ASSERT_EQ(file.bulkMode(), 0);
    addTitle(file, rec, "");
    addTitle(file, rec, "Alpha", 1);
    for (const char *title : {"Beta", "Gamma", "Delta"})
        addTitle(file, rec, title);
    addTitle(file, rec, "Alpha'");
    for (int i = 0; i < 150; ++i) // enough pages that reads and writes are many
        addTitle(file, rec, "Filler " + std::to_string(i) + std::string(60, 'x'));
    ASSERT_EQ(file.flush(), 0);
    ASSERT_EQ(file.close(), 0);
}

void makeBase(const QString &path)
{
    static TestFolder templates;
    static const QString made = [] {
        const QString p = templates.file("Template.vtl");
        makeTemplate(p);
        return p;
    }();
    ASSERT_TRUE(QFile::copy(made, path));
}

// The file's rows and its integrity, read past the fault layer's faults.
std::string dump(const QString &path)
{
    if (!QFile::exists(path))
        return "<absent>";
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    store::configureConnection(db);
    std::string out;
    sqlite3_stmt *stmt = nullptr;
    for (const char *sql : {"PRAGMA integrity_check", "SELECT * FROM entry ORDER BY rowid",
                            "SELECT name FROM sqlite_schema ORDER BY name"}) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            out += std::string("<") + sqlite3_errmsg(db) + ">";
            continue;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                out += t ? t : "";
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// One operation as the program performs it, on a folder of its own.
struct Scene {
    TestFolder folder;
    QString path = folder.file("Coll.vtl");
    EntryRecord rec;
    RecordFile file{rec};
    Scene() { file.setPath(path); }
};

struct Operation {
    const char *name;
    bool keepsOpen;                            // the window holds the file open around it
    std::function<void(Scene &)> prepare;      // after the base collection is made
    std::function<int(Scene &)> run;           // 0 on success
    std::function<std::string(Scene &)> state; // what must be "before" or "after"
};

int inTransaction(RecordFile &file, const std::function<int()> &steps)
{
    int code = file.beginTransaction(1);
    if (code == 0)
        code = steps();
    if (code == 0)
        code = file.commit();
    if (code != 0 && file.inTransaction())
        static_cast<void>(file.rollback()); // the window rolls a failed save back and says so
    return code;
}

std::string collectionState(Scene &s)
{
    return dump(s.path);
}

std::vector<Operation> operations()
{
    auto noPrepare = [](Scene &) {};
    return {
        {"save", true, noPrepare,
         [](Scene &s) {
             return inTransaction(s.file, [&] {
                 int code = s.file.get(3);
                 if (code == 0) {
                     s.rec.setByte(Field::DELETED, 1);
                     code = s.file.put();
                 }
                 if (code == 0) {
                     s.rec.setText(Field::TITLE, "Beta'");
                     s.rec.setByte(Field::DELETED, 0);
                     code = s.file.add();
                 }
                 return code;
             });
         },
         collectionState},
        {"add", true, noPrepare,
         [](Scene &s) {
             return inTransaction(s.file, [&] {
                 s.rec.clear();
                 s.rec.setText(Field::TITLE, "Epsilon");
                 return s.file.add();
             });
         },
         collectionState},
        {"delete", true, noPrepare,
         [](Scene &s) {
             return inTransaction(s.file, [&] {
                 int code = s.file.get(4);
                 if (code == 0) {
                     s.rec.setByte(Field::DELETED, 1);
                     code = s.file.put();
                 }
                 return code;
             });
         },
         collectionState},
        {"undo", true, noPrepare,
         [](Scene &s) {
             // The undo of the save that superseded position 2 by position 6.
             return inTransaction(s.file, [&] {
                 int code = s.file.get(2);
                 if (code == 0) {
                     s.rec.setByte(Field::DELETED, 0);
                     code = s.file.put();
                 }
                 if (code == 0)
                     code = s.file.get(6);
                 if (code == 0) {
                     s.rec.setByte(Field::DELETED, 1);
                     code = s.file.put();
                 }
                 return code;
             });
         },
         collectionState},
        {"open with its checks", false, noPrepare,
         [](Scene &s) {
             const int code = s.file.open();
             static_cast<void>(s.file.close()); // the open under fault is what is checked
             return code;
         },
         collectionState},
        {"key rebuild", false,
         [](Scene &s) {
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(s.path).constData(), &db);
             store::configureConnection(db);
             sqlite3_exec(db, "DROP INDEX entry_titlekeykey", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         [](Scene &s) { return s.file.buildKeys(); }, collectionState},
        {"CSV import", false,
         [](Scene &s) {
             QFile csv(s.folder.file("In.csv"));
             ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
             csv.write("\"\"\r\n");
             for (int i = 0; i < 200; ++i)
                 csv.write(QByteArray("\"Imported ") + QByteArray::number(i) + "\",\"Cat\"\r\n");
         },
         [](Scene &s) {
             return convertFromCsv(s.folder.file("In.csv"), s.folder.file("In.VTL")).error.code;
         },
         [](Scene &s) {
             QStringList left = QDir(s.folder.path()).entryList(QDir::Files | QDir::Hidden);
             left.removeAll("In.csv");
             left.removeAll("Coll.vtl");
             left.removeAll("In.VTL");
             // A failed import leaves nothing of its own behind.
             return dump(s.folder.file("In.VTL")) + left.join(' ').toStdString();
         }},
        {"CSV export", false, noPrepare,
         [](Scene &s) { return convertToCsv(s.path, s.folder.file("Coll.CSV")).error.code; },
         [](Scene &s) {
             return collectionState(s) + bytes(s.folder.file("Coll.CSV")).toStdString();
         }},
        {"Save As", false, noPrepare,
         [](Scene &s) { return RecordFile::copy(s.path, s.folder.file("Copy.vtl")).code; },
         [](Scene &s) { return collectionState(s) + dump(s.folder.file("Copy.vtl")); }},
    };
}

struct Case {
    std::size_t operation;
    Kind kind;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name =
        std::string(operations()[info.param.operation].name) + "_" + faults::name(info.param.kind);
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class IoFault : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        faults::install();
        // Thousands of commits, each synced: in memory where there is such a folder.
        if (QDir(QStringLiteral("/dev/shm")).exists())
            qputenv("TMPDIR", "/dev/shm");
    }
};

TEST_P(IoFault, LeavesTheStateBeforeOrAfterAndTheOperationThenWorks)
{
    const Operation op = operations()[GetParam().operation];
    const Kind kind = GetParam().kind;

    std::string before;
    std::string after;
    {
        Scene reference;
        makeBase(reference.path);
        op.prepare(reference);
        before = op.state(reference);
        if (op.keepsOpen) {
            ASSERT_EQ(reference.file.open(), 0);
        }
        ASSERT_EQ(op.run(reference), 0);
        after = op.state(reference);
        // An open changes nothing; every other operation changes the files.
        ASSERT_TRUE(before != after || std::string(op.name) == "open with its checks");
    }

    int tried = 0;
    int failed = 0;
    for (int n = 1; n <= kMostFaults; ++n) {
        SCOPED_TRACE("fault at " + std::string(faults::name(kind)) + " " + std::to_string(n));
        Scene scene;
        makeBase(scene.path);
        op.prepare(scene);
        if (op.keepsOpen) {
            ASSERT_EQ(scene.file.open(), 0);
        }
        faults::arm(kind, n);
        const int code = op.run(scene);
        const bool hit = faults::fired();
        faults::disarm();
        if (!hit) {
            EXPECT_EQ(code, 0);
            break;
        }
        ++tried;
        const std::string state = op.state(scene);
        if (code != 0) {
            ++failed;
            EXPECT_TRUE(state == before || state == after) << "after a failure:\n" << state;
            if (state == before) {
                // It goes on working: the same operation without the fault.
                EXPECT_EQ(op.run(scene), 0);
            }
        } else {
            EXPECT_EQ(state, after) << "reported success";
        }
        EXPECT_EQ(op.state(scene), after);
        if (::testing::Test::HasFailure())
            break;
    }
    std::printf("I/O faults: %s, %s: %d fault points tried, %d reported as errors\n", op.name,
                faults::name(kind), tried, failed);
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (std::size_t i = 0; i < operations().size(); ++i) {
        for (Kind kind : {Kind::Read, Kind::Write, Kind::Sync, Kind::Lock, Kind::DiskFull})
            cases.push_back({i, kind});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, IoFault, ::testing::ValuesIn(allCases()), caseName);

} // namespace

namespace {

// A full disk at every write of a key rebuild and of an import: the error told is the
// failing step's own (never the "not an error" a rollback leaves behind), and an import
// names the collection it could not write, not the text file it read well.
TEST(FullDisk, IsToldWithTheFailingStepsErrorNamingTheFileNotWritten)
{
    faults::install();
    struct Case {
        const char *name; // the operation above, whose scene it prepares
        // Runs the operation: 0, or its error with the file it blames and its message.
        std::function<int(Scene &, StoreError &, QString &, QString &)> run;
    };
    const std::vector<Case> cases = {
        {"key rebuild",
         [](Scene &s, StoreError &error, QString &, QString &) {
             const int code = s.file.buildKeys();
             error = s.file.error();
             return code;
         }},
        {"CSV import",
         [](Scene &s, StoreError &error, QString &blamed, QString &message) {
             const ConversionResult r =
                 convertFromCsv(s.folder.file("In.csv"), s.folder.file("In.VTL"));
             error = r.error;
             blamed = r.failedFile();
             message = r.message();
             return r.ok() ? 0 : r.error.code;
         }},
    };
    for (const Case &c : cases) {
        std::function<void(Scene &)> prepare;
        for (const Operation &op : operations()) {
            if (std::string(op.name) == c.name)
                prepare = op.prepare;
        }
        ASSERT_TRUE(prepare) << c.name;
        int failures = 0;
        for (int n = 1; n <= kMostFaults; ++n) {
            SCOPED_TRACE(std::string(c.name) + ", disk full at write " + std::to_string(n));
            Scene scene;
            makeBase(scene.path);
            prepare(scene);
            StoreError error;
            QString blamed;
            QString message;
            faults::arm(Kind::DiskFull, n);
            const int code = c.run(scene, error, blamed, message);
            const bool hit = faults::fired();
            faults::disarm();
            if (!hit)
                break;
            if (code == 0)
                continue;
            ++failures;
            EXPECT_EQ(error.code, StoreCode::FileSystemError);
            EXPECT_EQ(error.fileText.toStdString(), "database or disk is full");
            if (std::string(c.name) == "CSV import") {
                EXPECT_EQ(blamed, scene.folder.file("In.VTL"));
                EXPECT_TRUE(message.contains(scene.folder.file("In.VTL") + " was not written") ||
                            message.contains(scene.folder.file("In.VTL") + " could not be written"))
                    << message.toStdString();
            }
            if (::testing::Test::HasFailure())
                break;
        }
        EXPECT_GT(failures, 0) << c.name << " never met the full disk";
    }
}

} // namespace
