// Kills a program that is writing a collection at random moments and checks what it left.
//
// One binary, two roles. As the driver (--driver) it runs a scripted sequence of the
// program's commands on a collection, through the collection the main window holds: adds
// (a pending record, then its save with a title), saves (a version rewritten as deleted and
// the edited one added, in one transaction), deletes, undos, loads that purge, CSV imports
// and Save As copies, writing the number of each operation to standard output once it has
// reported success. What each leaves on file is the harness's own model of the commands,
// so a step the collection leaves out fails the run to the end. As the harness it starts the
// driver, kills it with SIGKILL after a random time, and checks: the collection opens,
// integrity_check is ok, its records are exactly those of the operations acknowledged (or of one
// more: the one that committed before it could say so), an import target is absent or complete, and
// every Save As copy holds the collection as it was copied. Then it does what the next
// run of the program would (a Save As into the folder, the interrupted import again) and
// checks that no work file of the killed one is left: no hidden temporary, no import part,
// no journal. A second driver (--copy-driver) copies a large collection again and again, so
// that the kills land inside Save As copies.
//
//   vantrel_crash_harness [--points N] [--seed S] [--folder DIR]
// The sequence of operations follows from the seed, so both roles replay it alike.

#include "data/record/EntryRecord.h"
#include "data/services/CsvConversion.h"
#include "data/services/CsvFormat.h"
#include "data/session/Collection.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"
#include "support/CollectionSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vantrel;
namespace window = vantrel::testing; // the commands as the main window gives them

namespace {

constexpr int kOperations = 60;
const char kCollection[] = "Crash.vtl";

struct Row {
    std::string title;
    int deleted = 0;
    bool operator==(const Row &) const = default;
};
using Rows = std::map<std::int64_t, Row>;

// SaveNew: the save of the entry the Add before it put on file, with a title.
enum class Kind { Add, SaveNew, Save, Delete, Undo, Reload, Import, SaveAs };

struct Operation {
    Kind kind = Kind::Add;
    int number = 0;            // 1-based place in the sequence
    std::int64_t position = 0; // SaveNew, Save, Delete: the record shown
    std::string title;         // SaveNew, Save: the title typed
};

struct UndoStep {
    Kind kind;
    std::int64_t shown = 0; // the record the step made deleted (Save, Delete) or added (Add)
    std::int64_t added = 0; // Save: the version it added
};

// What the collection and the files beside it hold after each operation.
struct Model {
    Rows rows{{1, {"", 0}}}; // the header record
    std::int64_t lastPosition = 1;
    std::vector<UndoStep> undo;
    std::map<std::string, int> imports; // target -> records
    std::map<std::string, Rows> copies; // Save As target -> rows when copied

    std::vector<std::int64_t> live() const
    {
        std::vector<std::int64_t> out;
        for (const auto &[position, row] : rows) {
            if (position != 1 && row.deleted == 0 && !row.title.empty())
                out.push_back(position);
        }
        return out;
    }
};

std::string title(const Operation &op)
{
    return "Entry " + std::to_string(op.number);
}

int importSize(int number)
{
    return 200 + (number % 3) * 400;
}

std::string importTarget(int number)
{
    return "Import" + std::to_string(number) + ".VTL";
}

std::string copyTarget(int number)
{
    return "Copy" + std::to_string(number) + ".vtl";
}

// The next operation, chosen from the model as it stands.
Operation nextOperation(std::mt19937_64 &rng, const Model &model, int number)
{
    Operation op;
    op.number = number;
    const std::vector<std::int64_t> live = model.live();
    const int roll = static_cast<int>(rng() % 100);
    if (live.empty() || roll < 25)
        op.kind = Kind::Add;
    else if (roll < 50)
        op.kind = Kind::Save;
    else if (roll < 62)
        op.kind = Kind::Delete;
    else if (roll < 77)
        op.kind = model.undo.empty() ? Kind::Add : Kind::Undo;
    else if (roll < 84)
        op.kind = Kind::Reload;
    else if (roll < 93)
        op.kind = Kind::Import;
    else
        op.kind = Kind::SaveAs;
    if (op.kind == Kind::Save || op.kind == Kind::Delete)
        op.position = live[rng() % live.size()];
    if (op.kind == Kind::Save)
        op.title = model.rows.at(op.position).title + "'";
    return op;
}

void apply(Model &m, const Operation &op)
{
    switch (op.kind) {
    case Kind::Add: // blank and marked deleted until it is saved
        m.rows[++m.lastPosition] = {"", 1};
        m.undo.push_back({Kind::Add, m.lastPosition, 0});
        break;
    case Kind::SaveNew:
    case Kind::Save:
        m.rows[op.position].deleted = 1;
        m.rows[++m.lastPosition] = {op.title, 0};
        m.undo.push_back({Kind::Save, op.position, m.lastPosition});
        break;
    case Kind::Delete:
        m.rows[op.position].deleted = 1;
        m.undo.push_back({Kind::Delete, op.position, 0});
        break;
    case Kind::Undo: {
        const UndoStep step = m.undo.back();
        m.undo.pop_back();
        if (step.kind == Kind::Add)
            m.rows.erase(step.shown); // the added record goes for good
        else
            m.rows[step.shown].deleted = 0;
        if (step.kind == Kind::Save)
            m.rows[step.added].deleted = 1;
        break;
    }
    case Kind::Reload:
        for (auto it = m.rows.begin(); it != m.rows.end();) {
            const bool purge =
                it->first != 1 && (it->second.deleted != 0 || it->second.title.empty());
            it = purge ? m.rows.erase(it) : std::next(it);
        }
        m.undo.clear(); // a load forgets the undo steps, as the window's does
        break;
    case Kind::Import:
        m.imports[importTarget(op.number)] = importSize(op.number) + 1;
        break;
    case Kind::SaveAs:
        m.copies[copyTarget(op.number)] = m.rows;
        break;
    }
}

std::vector<Operation> script(std::uint64_t seed, std::vector<Model> *models = nullptr)
{
    std::mt19937_64 rng(seed);
    Model model;
    std::vector<Operation> ops;
    if (models)
        models->push_back(model);
    for (int i = 1; i <= kOperations; ++i) {
        if (!ops.empty() && ops.back().kind == Kind::Add) {
            // The title typed into the new entry, and Save.
            Operation save{Kind::SaveNew, i, model.lastPosition, {}};
            save.title = title(save);
            ops.push_back(save);
        } else {
            ops.push_back(nextOperation(rng, model, i));
        }
        apply(model, ops.back());
        if (models)
            models->push_back(model);
    }
    return ops;
}

// ---------------------------------------------------------------------------
// The driver

[[noreturn]] void die(const char *what, const StoreError &error)
{
    std::fprintf(stderr, "driver: %s failed: %s %s\n", what, error.text.toLocal8Bit().constData(),
                 error.fileText.toLocal8Bit().constData());
    std::_Exit(3);
}

void check(int code, const char *what, const RecordFile &file)
{
    if (code != 0)
        die(what, file.error());
}

void check(const StoreError &error, const char *what)
{
    if (error.code != 0)
        die(what, error);
}

void acknowledge(int number)
{
    const std::string line = std::to_string(number) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::_Exit(4);
}

void check(const StepResult &step, const char *what, const Collection &c)
{
    if (!step.done())
        die(what, step.error.code != 0 ? step.error : c.file().error());
}

void check(const LoadResult &load, const char *what)
{
    if (load.outcome != LoadOutcome::Loaded)
        die(what, load.error);
    check(load.purgeFailure, what);
}

void show(Collection &c, std::int64_t position)
{
    if (!window::showEntry(c, position)) {
        std::fprintf(stderr, "driver: record %lld is not listed or cannot be read\n",
                     static_cast<long long>(position));
        std::_Exit(3);
    }
}

int runDriver(std::uint64_t seed)
{
    Collection c;
    check(window::openCollection(c, kCollection), "open");
    for (const Operation &op : script(seed)) {
        switch (op.kind) {
        case Kind::Add: // the pending add is shown
            check(window::addEntry(c), "add", c);
            break;
        case Kind::SaveNew:
        case Kind::Save:
            show(c, op.position);
            window::typeText(c, Field::TITLE, op.title);
            check(window::saveEntry(c), "save", c);
            break;
        case Kind::Delete:
            show(c, op.position);
            check(window::deleteEntry(c), "delete", c);
            break;
        case Kind::Undo:
            check(window::undoLast(c), "undo", c);
            break;
        case Kind::Reload:
            check(c.load(ListKey::TitleKey), "reload");
            break;
        case Kind::Import: {
            const QString csv = QStringLiteral("Import%1.csv").arg(op.number);
            QFile out(csv);
            if (!out.open(QIODevice::WriteOnly))
                std::_Exit(5);
            out.write("\"\"\r\n");
            for (int i = 1; i <= importSize(op.number); ++i)
                out.write(QStringLiteral("\"Imported %1 of %2\",\"Category\"\r\n")
                              .arg(i)
                              .arg(op.number)
                              .toLatin1());
            out.close();
            const ConversionResult result =
                convertFromCsv(csv, QString::fromStdString(importTarget(op.number)));
            if (!result.ok()) {
                std::fprintf(stderr, "driver: import: %s\n",
                             result.message().toLocal8Bit().constData());
                std::_Exit(3);
            }
            break;
        }
        case Kind::SaveAs:
            check(c.file().close(), "close", c.file());
            check(RecordFile::copy(kCollection, QString::fromStdString(copyTarget(op.number))),
                  "copy");
            check(c.file().open(), "reopen", c.file());
            break;
        }
        acknowledge(op.number);
    }
    check(c.file().close(), "close", c.file());
    return 0;
}

// ---------------------------------------------------------------------------
// The harness

int g_lockWaits = 0; // kills that left a lock file being written

struct Verdict {
    bool ok = true;
    std::string why;
    void fail(const std::string &reason)
    {
        if (ok)
            why = reason;
        ok = false;
    }
};

std::optional<Rows> readRows(const QString &path, Verdict &verdict)
{
    {
        // Opens as the program would: a journal left by the kill is rolled back here.
        EntryRecord rec;
        RecordFile file(rec);
        file.setPath(path);
        static_cast<void>(file.sendDriverOption(QStringLiteral("Recover=10"))); // the open tells
        int code = file.open();
        if (code == StoreCode::FileLocked) {
            // Killed as it wrote its lock file: an empty lock nobody holds is taken over
            // once it is two seconds old.
            ++g_lockWaits;
            QThread::msleep(3000);
            code = file.open();
        }
        if (code != 0) {
            verdict.fail(path.toStdString() + " does not open: " + file.error().text.toStdString() +
                         " " + file.error().fileText.toStdString());
            return std::nullopt;
        }
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    store::configureConnection(db);
    Rows rows;
    sqlite3_stmt *stmt = nullptr;
    std::string integrity;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            integrity += reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (integrity != "ok")
        verdict.fail(path.toStdString() + ": integrity_check: " + integrity);
    if (sqlite3_prepare_v2(db, "SELECT rowid, title, deleted FROM entry", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows[sqlite3_column_int64(stmt, 0)] = {
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                sqlite3_column_int(stmt, 2)};
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string describe(const Rows &rows)
{
    std::string s;
    for (const auto &[position, row] : rows)
        s += std::to_string(position) + ":" + row.title + (row.deleted ? "(d) " : " ");
    return s;
}

// The folder after a kill with `acknowledged` operations reported done.
Verdict inspect(const QDir &folder, const std::vector<Model> &models, int acknowledged,
                std::int64_t &recordsLost)
{
    Verdict verdict;
    const Model &done = models[static_cast<std::size_t>(acknowledged)];
    const Model *next = acknowledged + 1 < static_cast<int>(models.size())
                            ? &models[static_cast<std::size_t>(acknowledged + 1)]
                            : nullptr;
    const std::optional<Rows> rows = readRows(folder.filePath(kCollection), verdict);
    if (rows && *rows != done.rows && !(next && *rows == next->rows)) {
        verdict.fail("after " + std::to_string(acknowledged) + " operations the file holds " +
                     describe(*rows) + "; expected " + describe(done.rows));
        for (const auto &[position, row] : done.rows)
            recordsLost += rows->count(position) == 0 && (!next || next->rows.count(position));
    }
    auto checkImport = [&](const std::string &target, int records, bool mayBeAbsent) {
        const QString path = folder.filePath(QString::fromStdString(target));
        if (!QFile::exists(path)) {
            if (!mayBeAbsent)
                verdict.fail(target + " is missing");
            return;
        }
        const std::optional<Rows> imported = readRows(path, verdict);
        if (imported && static_cast<int>(imported->size()) != records)
            verdict.fail(target + " holds " + std::to_string(imported->size()) + " of " +
                         std::to_string(records) + " records");
    };
    for (const auto &[target, records] : done.imports)
        checkImport(target, records, false);
    auto checkCopy = [&](const std::string &target, const Rows &expected, bool mayBeAbsent) {
        const QString path = folder.filePath(QString::fromStdString(target));
        if (!QFile::exists(path)) {
            if (!mayBeAbsent)
                verdict.fail(target + " is missing");
            return;
        }
        const std::optional<Rows> copied = readRows(path, verdict);
        if (copied && *copied != expected)
            verdict.fail(target + " is not the collection as it was copied");
    };
    for (const auto &[target, expected] : done.copies)
        checkCopy(target, expected, false);
    if (next) {
        for (const auto &[target, records] : next->imports) {
            if (!done.imports.count(target))
                checkImport(target, records, true);
        }
        for (const auto &[target, expected] : next->copies) {
            if (!done.copies.count(target))
                checkCopy(target, expected, true);
        }
    }
    return verdict;
}

// Work files of a writer: what must be gone once the program has run again after a kill.
// Lock files are not among them: one left by a killed writer holds no data and is taken
// over by the next open of its file. Nor is the collection's own journal when the checked
// open left it: cut before its header was written, it is no hot journal, and SQLite reuses
// it at the next save.
QStringList leftovers(const QDir &folder)
{
    QStringList found;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(QLatin1String(".lock")) ||
            name == QLatin1String(kCollection) + QLatin1String("-journal"))
            continue;
        if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String(".part")) ||
            name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")))
            found << name;
    }
    return found;
}

// What the next run of the program does in the folder after a kill: a Save As there, and
// the import it was killed in, again. False (with the reason) when that fails or work files
// of the killed run are left.
bool runAgainLeavesNothing(const QDir &folder, const std::optional<Operation> &interrupted,
                           Verdict &verdict, const char *collection = kCollection)
{
    // A writer killed as it wrote its lock file left it empty: such a lock nobody holds is
    // taken over once it is two seconds old.
    for (const QFileInfo &lock : folder.entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
        if (lock.size() == 0) {
            ++g_lockWaits;
            QThread::msleep(2500);
            break;
        }
    }
    const StoreError copied = RecordFile::copy(folder.filePath(QString::fromLatin1(collection)),
                                               folder.filePath(QStringLiteral("Retry.vtl")));
    if (copied.code != 0) {
        verdict.fail("a Save As after the kill failed: " + copied.text.toStdString() + " " +
                     copied.fileText.toStdString() + " " + copied.detail.toStdString());
        return false;
    }
    if (interrupted && interrupted->kind == Kind::Import) {
        ConversionOptions replace;
        replace.replaceExisting = true;
        const QString csv =
            folder.filePath(QStringLiteral("Import%1.csv").arg(interrupted->number));
        if (QFile::exists(csv)) {
            const ConversionResult again = convertFromCsv(
                csv, folder.filePath(QString::fromStdString(importTarget(interrupted->number))),
                replace);
            if (!again.ok()) {
                verdict.fail("the import again after the kill failed: " +
                             again.message().toStdString());
                return false;
            }
        }
    }
    const QStringList left = leftovers(folder);
    if (!left.isEmpty()) {
        verdict.fail("work files left after the program ran again: " +
                     left.join(QLatin1Char(' ')).toStdString());
        return false;
    }
    return true;
}

QString makeStart(const QDir &folder)
{
    const QString path = folder.filePath(kCollection);
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    if (file.create() != 0 || file.open() != 0 || file.add() != 0 || file.close() != 0)
        return {};
    return path;
}

struct Run {
    int acknowledged = 0;
    bool finished = false;
    qint64 elapsedMs = 0;
};

Run runOnce(const QDir &folder, std::uint64_t seed, std::optional<int> killAfterMs,
            const QString &role = QStringLiteral("--driver"))
{
    QProcess driver;
    driver.setWorkingDirectory(folder.path());
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    driver.start(QCoreApplication::applicationFilePath(), {role, QString::number(seed)});
    driver.waitForStarted();
    Run run;
    if (killAfterMs) {
        while (clock.elapsed() < *killAfterMs && driver.state() == QProcess::Running)
            driver.waitForFinished(1);
        if (driver.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(driver.processId()), SIGKILL);
    }
    driver.waitForFinished(120000);
    run.elapsedMs = clock.elapsed();
    run.finished = driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
    const QList<QByteArray> lines = driver.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            run.acknowledged = line.toInt();
    }
    if (driver.exitStatus() == QProcess::NormalExit && driver.exitCode() != 0)
        run.acknowledged = -1; // the driver itself failed
    return run;
}

// Titles and marks of every record, in file order: what an export holds.
std::vector<std::pair<std::string, int>> exported(const Rows &rows)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto &[position, row] : rows)
        out.emplace_back(row.title, row.deleted);
    return out;
}

constexpr int kPauseBetweenExportsMs = 5;
constexpr int kLockedExportRetries = 20;
int g_exportsRetried = 0; // exports refused for a lock held for a moment, then done

// Exports the collection again and again while the driver writes it: each export must be
// the collection as some operation left it, never a mixture. Gives the exports checked.
int exportWhileWriting(const QDir &folder, std::uint64_t seed, const std::vector<Model> &models,
                       std::string &fault)
{
    makeStart(folder);
    QProcess driver;
    driver.setWorkingDirectory(folder.path());
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--driver"), QString::number(seed)});
    driver.waitForStarted();
    int checked = 0;
    // waitForFinished(0) lets QProcess see the driver end: there is no event loop here.
    while (!driver.waitForFinished(0) && driver.state() == QProcess::Running && fault.empty()) {
        const QString csv = folder.filePath(QStringLiteral("Export.CSV"));
        ConversionOptions replace;
        replace.replaceExisting = true;
        ConversionResult result = convertToCsv(folder.filePath(kCollection), csv, replace);
        // The driver's Save As looks whether the export's temporary was left by a writer that
        // has gone, holding the export's lock for that moment; on a loaded machine the moment
        // can outlast the export's wait for its lock. The export is refused then, and tried
        // again as a user would.
        for (int again = 0;
             again < kLockedExportRetries && result.error.code == StoreCode::FileLocked &&
             driver.state() == QProcess::Running;
             ++again) {
            ++g_exportsRetried;
            QThread::msleep(kPauseBetweenExportsMs * 10);
            result = convertToCsv(folder.filePath(kCollection), csv, replace);
        }
        if (!result.ok()) {
            fault = "an export during the run failed: " + result.message().toStdString();
            break;
        }
        QFile in(csv);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        csv::Reader reader(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        EntryRecord rec;
        std::vector<std::pair<std::string, int>> seen;
        while (reader.next(rec) == csv::Reader::Status::Record)
            seen.emplace_back(std::string(rec.text(Field::TITLE)), rec.byteValue(Field::DELETED));
        const bool consistent = std::any_of(
            models.begin(), models.end(), [&](const Model &m) { return exported(m.rows) == seen; });
        if (!consistent)
            fault = "an export during the run holds a state no operation left";
        ++checked;
        // A moment between exports for the driver, which waits for their reads to end before
        // it commits (a second at most) and may be short of processor time.
        QThread::msleep(kPauseBetweenExportsMs);
    }
    driver.waitForFinished(120000);
    if (fault.empty() && (driver.exitStatus() != QProcess::NormalExit || driver.exitCode() != 0))
        fault = "the driver failed while being exported (a save refused because of an export?)";
    return checked;
}

// ---------------------------------------------------------------------------
// Save As kills: a large collection copied again and again, so that most kills land inside
// a copy.

constexpr int kCopies = 4;
constexpr int kLargeRows = 15000;
const char kLarge[] = "Large.vtl";

QString copyName(int number)
{
    return QStringLiteral("Copy%1.vtl").arg(number);
}

int runCopyDriver()
{
    for (int number = 1; number <= kCopies; ++number) {
        check(RecordFile::copy(QString::fromLatin1(kLarge), copyName(number)), "copy");
        acknowledge(number);
    }
    return 0;
}

bool makeLarge(const QString &path)
{
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    if (file.create() != 0 || file.open() != 0 || file.bulkMode() != 0)
        return false;
    for (int i = 0; i < kLargeRows; ++i) {
        rec.clear();
        rec.setText(Field::TITLE, "Copied entry " + std::to_string(i));
        rec.setText(Field::SONGS, std::string(120, 'n'));
        if (file.append() != 0)
            return false;
    }
    return file.flush() == 0 && file.close() == 0;
}

std::int64_t rowsIn(const QString &path)
{
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    static_cast<void>(file.sendDriverOption(QStringLiteral("Recover=10")));
    if (file.open() != 0)
        return -1;
    return file.recordCount();
}

// Gives the number of kill points that failed; `inCopy` counts the kills that left a copy's
// temporary behind.
int copyKills(const QDir &root, int points, std::mt19937_64 &rng, int &inCopy)
{
    root.mkpath(QStringLiteral("copies"));
    const QString large = QDir(root.filePath(QStringLiteral("copies"))).filePath(kLarge);
    if (!makeLarge(large)) {
        std::fprintf(stderr, "the large collection for the Save As kills could not be made\n");
        return 1;
    }
    auto prepare = [&](const QString &name) {
        root.mkpath(name);
        const QDir folder(root.filePath(name));
        QFile::copy(large, folder.filePath(kLarge));
        return folder;
    };
    const QDir fullFolder = prepare(QStringLiteral("copies-full"));
    const Run full = runOnce(fullFolder, 0, std::nullopt, QStringLiteral("--copy-driver"));
    if (!full.finished || full.acknowledged != kCopies) {
        std::fprintf(stderr, "the copy driver did not copy to the end (%d of %d)\n",
                     full.acknowledged, kCopies);
        return 1;
    }
    int failed = 0;
    for (int point = 1; point <= points; ++point) {
        const QDir folder = prepare(QStringLiteral("copies%1").arg(point));
        const int killAfter =
            static_cast<int>(rng() % static_cast<std::uint64_t>(full.elapsedMs + 1));
        const Run run = runOnce(folder, 0, killAfter, QStringLiteral("--copy-driver"));
        Verdict verdict;
        if (run.acknowledged < 0)
            verdict.fail("the copy driver failed on its own");
        for (int number = 1; verdict.ok && number <= std::min(run.acknowledged + 1, kCopies);
             ++number) {
            const QString copy = folder.filePath(copyName(number));
            const bool mayBeAbsent = number > run.acknowledged;
            if (mayBeAbsent && !QFile::exists(copy))
                continue;
            if (rowsIn(copy) != kLargeRows)
                verdict.fail(copy.toStdString() + " is not the whole collection");
        }
        inCopy += leftovers(folder).isEmpty() ? 0 : 1;
        if (verdict.ok)
            runAgainLeavesNothing(folder, std::nullopt, verdict, kLarge);
        if (verdict.ok) {
            QDir(folder).removeRecursively();
        } else {
            ++failed;
            std::fprintf(stderr,
                         "Save As kill %d (after %d ms, %d copies acknowledged): %s\n"
                         "  kept in %s\n",
                         point, killAfter, run.acknowledged, verdict.why.c_str(),
                         folder.path().toLocal8Bit().constData());
        }
    }
    return failed;
}

int runHarness(int points, std::uint64_t seed, const QString &base)
{
    std::vector<Model> models;
    script(seed, &models);
    QTemporaryDir scratch(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/crash-XXXXXX")
                                         : base + QStringLiteral("/crash-XXXXXX"));
    const QDir root(scratch.path());

    // One run to the end: the sequence works, and how long it takes sets the kill times.
    root.mkpath(QStringLiteral("full"));
    const QDir fullFolder(root.filePath(QStringLiteral("full")));
    makeStart(fullFolder);
    const Run full = runOnce(fullFolder, seed, std::nullopt);
    std::int64_t lost = 0;
    if (!full.finished || full.acknowledged != kOperations) {
        std::fprintf(stderr, "the driver did not run its sequence to the end (%d of %d)\n",
                     full.acknowledged, kOperations);
        return 1;
    }
    if (const Verdict end = inspect(fullFolder, models, kOperations, lost); !end.ok) {
        std::fprintf(stderr, "the sequence run to the end left what it should not: %s\n",
                     end.why.c_str());
        return 1;
    }

    std::mt19937_64 rng(seed ^ 0x9e3779b97f4a7c15ULL);
    int survived = 0;
    int failed = 0;
    for (int point = 1; point <= points; ++point) {
        const QString name = QStringLiteral("point%1").arg(point);
        root.mkpath(name);
        const QDir folder(root.filePath(name));
        makeStart(folder);
        const int killAfter =
            static_cast<int>(rng() % static_cast<std::uint64_t>(full.elapsedMs + 1));
        const Run run = runOnce(folder, seed, killAfter);
        if (run.acknowledged < 0) {
            std::fprintf(stderr, "point %d: the driver failed on its own\n", point);
            ++failed;
            continue;
        }
        Verdict verdict = inspect(folder, models, run.acknowledged, lost);
        if (verdict.ok) {
            const std::vector<Operation> ops = script(seed);
            std::optional<Operation> interrupted;
            if (run.acknowledged < static_cast<int>(ops.size()))
                interrupted = ops[static_cast<std::size_t>(run.acknowledged)];
            runAgainLeavesNothing(folder, interrupted, verdict);
        }
        if (verdict.ok) {
            ++survived;
            QDir(folder).removeRecursively();
        } else {
            ++failed;
            std::fprintf(stderr,
                         "point %d (killed after %d ms, %d acknowledged): %s\n  kept in %s\n",
                         point, killAfter, run.acknowledged, verdict.why.c_str(),
                         folder.path().toLocal8Bit().constData());
            scratch.setAutoRemove(false);
        }
    }
    int copiesCut = 0;
    const int copyPoints = std::max(1, points / 5);
    if (const int copyFailures = copyKills(root, copyPoints, rng, copiesCut); copyFailures > 0) {
        failed += copyFailures;
        scratch.setAutoRemove(false);
    }
    std::printf("Save As kills: %d, %d of them inside a copy, its work files cleaned by the "
                "next Save As\n",
                copyPoints, copiesCut);
    root.mkpath(QStringLiteral("exports"));
    std::string exportFault;
    const int exports = exportWhileWriting(QDir(root.filePath(QStringLiteral("exports"))), seed,
                                           models, exportFault);
    if (!exportFault.empty()) {
        ++failed;
        std::fprintf(stderr, "exports while writing: %s\n", exportFault.c_str());
    }
    std::printf("exports while the driver wrote: %d, each a state an operation left (%d tried "
                "again after a lock held for a moment)\n",
                exports, g_exportsRetried);
    std::printf("kill points: %d, survived: %d, failed: %d, records lost: %lld, "
                "locks taken over after their wait: %d "
                "(sequence of %d operations, %lld ms, seed %llu)\n",
                points, survived, failed, static_cast<long long>(lost), g_lockWaits, kOperations,
                static_cast<long long>(full.elapsedMs), static_cast<unsigned long long>(seed));
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--driver"))
        return runDriver(args[2].toULongLong());
    if (args.size() >= 2 && args[1] == QLatin1String("--copy-driver"))
        return runCopyDriver();
    int points = qEnvironmentVariableIntValue("VANTREL_CRASH_POINTS");
    std::uint64_t seed = 20261221;
    QString folder;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--points"))
            points = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toULongLong();
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
    }
    if (qEnvironmentVariableIsSet("VANTREL_CRASH_POINTS"))
        points = qEnvironmentVariableIntValue("VANTREL_CRASH_POINTS");
    return runHarness(points > 0 ? points : 100, seed, folder);
}
