// Every store operation the program performs, with the Nth read, write, sync or lock
// failing, or the disk full at the Nth write, for N counted up from 1 until the operation
// no longer meets the fault. At every N: the operation reports the error (or succeeds),
// the files hold exactly the state before it or after it, and the same operation then
// works. The window's commands (add, save, delete, undo) run through the collection the
// window holds, and what they leave on file is checked entry by entry, so a step missing
// from the collection's own work fails here too. For them the state before or after is also
// what the window holds beside the file (its rows, the pending add, the entry in the form and
// the undo steps), and a failure is told: the box names the step that failed and quotes the
// fault.

#include "FaultVfs.h"
#include "data/record/StandardDate.h"
#include "data/services/CsvConversion.h"
#include "data/services/StandardMessages.h"
#include "data/session/Collection.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"
#include "support/CollectionFiles.h"
#include "support/CollectionSteps.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>
#include <string>

using namespace vantrel;
using faults::Kind;
using vantrel::testing::Entry;
using vantrel::testing::numberedRecords;
using vantrel::testing::numberedTitles;
using vantrel::testing::writeCollection;
namespace window = vantrel::testing; // the commands as the main window gives them

namespace {

constexpr int kMostFaults = 5000; // a bound in case an operation never stops meeting them

// Header, four entries; entry 2 saved once (position 2 superseded by position 6), as a
// collection in use looks, and enough fillers that reads and writes are many. Made once,
// copied for each scene.
void makeTemplate(const QString &path)
{
    std::vector<Entry> entries = {
        {.title = "Alpha", .deleted = 1}, {"Beta"}, {"Gamma"}, {"Delta"}, {"Alpha'"}};
    for (const std::string &title : numberedTitles("Filler ", 150))
        entries.push_back({title + std::string(60, 'x')});
    writeCollection(path, entries);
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

// One operation as the program performs it, on a folder of its own: the window's commands
// through the collection they work on, the rest on a record file of the scene.
struct Scene {
    TestFolder folder;
    QString path = folder.file("Coll.vtl");
    EntryRecord rec;
    RecordFile file{rec};
    Collection c;
    StepResult told; // a window command's outcome: what the window would tell the user
    Scene() { file.setPath(path); }
};

struct Operation {
    const char *name;
    std::function<void(Scene &)> prepare;      // after the base collection is made
    std::function<int(Scene &)> run;           // 0 on success
    std::function<std::string(Scene &)> state; // what must be "before" or "after"
    // The window's commands: the entries on file before and after, as `entries` gives them.
    const char *entriesBefore = nullptr;
    const char *entriesAfter = nullptr;
};

// The records other than the fillers, in file order: position, title, "(d)" when deleted.
std::string entries(const QString &path)
{
    std::string out;
    for (const auto &[position, record] : numberedRecords(path)) {
        const std::string title(record.text(Field::TITLE));
        if (title.rfind("Filler ", 0) == 0)
            continue;
        out += (out.empty() ? "" : " ") + std::to_string(position) + ":" + title +
               (record.byteValue(Field::DELETED) != 0 ? "(d)" : "");
    }
    return out;
}

// What the window holds beside the file: the rows it lists, the pending add, the entry the
// form shows and the undo steps. A step that fails leaves them all as they were; one that
// succeeds leaves them in step with the file, its undo step pushed or gone.
std::string sessionState(Scene &s)
{
    // The fillers' rows before the entries on file, where a failure message leaves them out.
    std::string fillers = "fillers listed:";
    std::string listed = "listed:";
    int blank = 0; // a pending add's row
    for (const EntryRow &row : s.c.lists().allRows()) {
        if (row.titleKey.empty())
            ++blank;
        else
            (row.titleKey.rfind("Filler ", 0) == 0 ? fillers : listed) += " " + row.titleKey;
    }
    std::string out = dump(s.path) + fillers + "\nentries: " + entries(s.path) + "\n" + listed +
                      " and " + std::to_string(blank) + " blank";
    out += "\npending: " + std::to_string(s.c.pendingAdd());
    out += "\nform: " + std::to_string(s.c.currentPointer()) + " \"" +
           std::string(s.c.shown().text(Field::TITLE)) + "\"";
    out += "\nundo:";
    for (const UndoStep &step : s.c.undoList().steps()) {
        out += " " + std::to_string(step.action) + "@" + std::to_string(step.pointer) + "<" +
               std::to_string(step.oldPointer);
    }
    return out;
}

// A state as a failure message shows it: a window command's from the entries on file on.
std::string briefly(const std::string &state)
{
    const std::size_t from = state.find("entries: ");
    return from == std::string::npos ? state : state.substr(from);
}

// The error a fault of `kind` is told with: the file layer's own text, as the window's box
// quotes it.
const char *faultText(Kind kind)
{
    return kind == Kind::DiskFull ? "database or disk is full" : "disk I/O error";
}

std::string collectionState(Scene &s)
{
    return dump(s.path);
}

// A command of the main window as a step of a scene, and typing into the form as one.
using Command = std::function<StepResult(Scene &)>;
const Command kAdd = [](Scene &s) { return window::addEntry(s.c); };
const Command kSave = [](Scene &s) { return window::saveEntry(s.c); };
const Command kDelete = [](Scene &s) { return window::deleteEntry(s.c); };
const Command kUndo = [](Scene &s) { return window::undoLast(s.c); };

Command typedTitle(const char *title)
{
    return [title](Scene &s) {
        window::typeText(s.c, Field::TITLE, title);
        return StepResult{};
    };
}

// `command` given in the window over the collection opened and read, with the entry at
// `shown` shown and the commands of `first` done: the entries on file are `entriesBefore`
// before it and `entriesAfter` after it.
Operation windowCommand(const char *name, RecordPosition shown, std::vector<Command> first,
                        Command command, const char *entriesBefore, const char *entriesAfter)
{
    auto prepare = [shown, first](Scene &s) {
        ASSERT_EQ(window::openCollection(s.c, s.path).outcome, LoadOutcome::Loaded);
        ASSERT_TRUE(window::showEntry(s.c, shown));
        for (const Command &step : first) {
            const StepResult done = step(s);
            ASSERT_TRUE(done.done()) << done.failedStep.toStdString();
        }
    };
    auto run = [command](Scene &s) {
        s.told = command(s);
        return s.told.error.code;
    };
    return {name, prepare, run, sessionState, entriesBefore, entriesAfter};
}

// The load removed the superseded version at position 2; new records come after the fillers.
constexpr const char *kLoaded = "1: 3:Beta 4:Gamma 5:Delta 6:Alpha'";
constexpr const char *kAdded = "1: 3:Beta 4:Gamma 5:Delta 6:Alpha' 157:(d)";
constexpr const char *kSaved = "1: 3:Beta(d) 4:Gamma 5:Delta 6:Alpha' 157:Beta'";
constexpr const char *kDeleted = "1: 3:Beta 4:Gamma(d) 5:Delta 6:Alpha'";

std::vector<Operation> operations()
{
    auto noPrepare = [](Scene &) {};
    return {
        windowCommand("save", 3, {typedTitle("Beta'")}, kSave, kLoaded, kSaved),
        windowCommand("add", 3, {}, kAdd, kLoaded, kAdded),
        windowCommand("save of an added entry", 3, {kAdd, typedTitle("Epsilon")}, kSave, kAdded,
                      "1: 3:Beta 4:Gamma 5:Delta 6:Alpha' 157:(d) 158:Epsilon"),
        windowCommand("delete", 4, {}, kDelete, kLoaded, kDeleted),
        windowCommand("undo of a save", 3, {typedTitle("Beta'"), kSave}, kUndo, kSaved,
                      "1: 3:Beta 4:Gamma 5:Delta 6:Alpha' 157:Beta'(d)"),
        windowCommand("undo of a delete", 4, {kDelete}, kUndo, kDeleted, kLoaded),
        windowCommand("undo of an add", 3, {kAdd}, kUndo, kAdded, kLoaded),
        {"open with its checks", noPrepare,
         [](Scene &s) {
             const int code = s.file.open();
             static_cast<void>(s.file.close()); // the open under fault is what is checked
             return code;
         },
         collectionState},
        {"key rebuild",
         [](Scene &s) {
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(s.path).constData(), &db);
             store::configureConnection(db);
             sqlite3_exec(db, "DROP INDEX entry_titlekeykey", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         [](Scene &s) { return s.file.buildKeys(); }, collectionState},
        {"CSV import",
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
        {"CSV export", noPrepare,
         [](Scene &s) { return convertToCsv(s.path, s.folder.file("Coll.CSV")).error.code; },
         [](Scene &s) {
             return collectionState(s) + bytes(s.folder.file("Coll.CSV")).toStdString();
         }},
        {"Save As", noPrepare,
         [](Scene &s) { return RecordFile::copy(s.path, s.folder.file("Copy.vtl")).code; },
         [](Scene &s) { return collectionState(s) + dump(s.folder.file("Copy.vtl")); }},
    };
}

struct Case {
    std::size_t operation;
    Kind kind;
};

// As test output names a case (otherwise by its bytes, padding and all).
void PrintTo(const Case &c, std::ostream *os)
{
    *os << operations()[c.operation].name << ", " << faults::name(c.kind);
}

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
        // The records the commands stamp are alike in every scene.
        setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(10, 30)); });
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
        ASSERT_NO_FATAL_FAILURE(op.prepare(reference));
        before = op.state(reference);
        if (op.entriesBefore) {
            ASSERT_EQ(entries(reference.path), op.entriesBefore);
        }
        ASSERT_EQ(op.run(reference), 0);
        after = op.state(reference);
        // An open changes nothing; every other operation changes the files.
        ASSERT_TRUE(before != after || std::string(op.name) == "open with its checks");
        if (op.entriesAfter) {
            ASSERT_EQ(entries(reference.path), op.entriesAfter);
        }
    }

    int tried = 0;
    int failed = 0;
    for (int n = 1; n <= kMostFaults; ++n) {
        SCOPED_TRACE("fault at " + std::string(faults::name(kind)) + " " + std::to_string(n));
        Scene scene;
        makeBase(scene.path);
        ASSERT_NO_FATAL_FAILURE(op.prepare(scene));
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
            EXPECT_TRUE(state == before || state == after) << "after a failure:\n"
                                                           << briefly(state) << "\nbefore:\n"
                                                           << briefly(before) << "\nafter:\n"
                                                           << briefly(after);
            if (op.entriesBefore) {
                // The window tells of it in the box of the step that failed, quoting the
                // fault.
                const std::string told = standardErrorText(scene.told.error).toStdString();
                EXPECT_FALSE(scene.told.failedStep.isEmpty()) << "a failure not told: " << told;
                EXPECT_EQ(told.rfind(std::string(faultText(kind)) + " (", 0), 0u)
                    << scene.told.failedStep.toStdString() << ": " << told;
            }
            if (state == before) {
                // It goes on working: the same operation without the fault.
                EXPECT_EQ(op.run(scene), 0);
            }
        } else {
            EXPECT_TRUE(state == after) << "reported success:\n"
                                        << briefly(state) << "\nwhere it leaves:\n"
                                        << briefly(after);
        }
        const std::string last = op.state(scene);
        EXPECT_TRUE(last == after) << briefly(last) << "\nwhere it leaves:\n" << briefly(after);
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
