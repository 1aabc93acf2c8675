/*
 * Times opening, reading, adding to and saving in the record store, and runs matching work through
 * shell commands for comparison. The store benchmarks take their own clock readings and hand them
 * over with SetIterationTime, so copying files and checking results stay out of the figure. Reads
 * run on the shared collection itself, while adds and saves work on copies that are removed
 * afterwards. A store code other than the expected one ends the benchmark through SkipWithError
 * instead of giving a time for work that was not done.
 */
#include "bench/BenchSupport.h"
#include "bench/CollectionGenerator.h"
#include "data/record/Cp1252.h"
#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The record store on the generated collection, each beside the same work done by the
// sqlite3 shell on the same file.

using namespace vantrel;
using namespace vantrel::bench;

namespace {

// Both add benchmarks use this count and start at index benchFiles().entries, so the two sides add
// the same generated records.
constexpr std::int64_t kAddCount = 10000;

// The record as the SQL literals the store would bind: text without trailing blanks as
// UTF-8, every number as an integer (decimals in hundredths).
std::string insertStatement(const EntryRecord &rec)
{
    // Names and values grow in step in one pass over the field table, which keeps the nth value
    // under the nth column. The test on columns alone decides the comma for both lists.
    std::string columns;
    std::string values;
    for (const FieldInfo &info : fieldTable()) {
        if (!columns.empty()) {
            columns += ',';
            values += ',';
        }
        columns += info.column;
        if (info.type == FieldType::Text) {
            values += '\'';
            for (char c : cp1252::toUtf8(rec.text(info.field))) {
                // A quote inside an SQL literal is written twice, so O'Brien becomes 'O''Brien'
                // and does not end the literal early.
                if (c == '\'')
                    values += '\'';
                values += c;
            }
            values += '\'';
        } else {
            values += std::to_string(rec.number(info.field));
        }
    }
    return "INSERT INTO entry(" + columns + ") VALUES(" + values + ");\n";
}

// Any code but zero from open() counts as failure. The state is then already marked as skipped
// with the code in its message, so a caller that gets false only has to leave.
bool openCollection(benchmark::State &state, RecordFile &file, const QString &path)
{
    file.setPath(path);
    if (const int rc = file.open()) {
        const std::string message = "open: store error " + std::to_string(rc);
        state.SkipWithError(message.c_str());
        return false;
    }
    return true;
}

void BM_StoreOpen(benchmark::State &state)
{
    // The file works through this buffer for its whole life, so the record is declared before the
    // file and outlives it.
    EntryRecord mov;
    RecordFile file(mov);
    file.setPath(benchFiles().collection);
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        int rc = file.open();
        // Closing is part of the measured time, and is tried only after a successful open so that
        // the first error is the one kept in rc.
        if (rc == StoreCode::NoError)
            rc = file.close();
        state.SetIterationTime(secondsSince(start));
        if (rc != StoreCode::NoError) {
            state.SkipWithError("open failed");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_StoreOpen, 5);

void BM_RefQuickCheck(benchmark::State &state)
{
    timeShellCommand(state, [](std::string &) {
        return sqliteShell(benchFiles().collection) + " 'pragma quick_check' >/dev/null";
    });
}
VANTREL_BENCHMARK(BM_RefQuickCheck, 5);

// Reads every record into MOV in the order `setOrder` sets; `expected` records.
template <typename SetOrder>
void readAll(benchmark::State &state, SetOrder setOrder, std::int64_t expected)
{
    // Opening happens once, outside the loop, so the iterations measure choosing the order and
    // walking the records. Calling setOrder again at the start of each iteration puts the walk
    // back at the beginning.
    EntryRecord mov;
    RecordFile file(mov);
    if (!openCollection(state, file, benchFiles().collection))
        return;
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        int rc = setOrder(file);
        std::int64_t count = 0;
        // A failed setOrder skips the loop with a count of 0 and its own code. Otherwise next()
        // runs until it returns something other than NoError, and that last call is not counted.
        while (rc == StoreCode::NoError && (rc = file.next()) == StoreCode::NoError)
            ++count;
        state.SetIterationTime(secondsSince(start));
        // Nothing else here uses the record's contents, so this keeps the compiler from treating
        // the reads as unneeded.
        benchmark::DoNotOptimize(mov.data());
        // A complete walk must end with RecordNotAvailable and also reach the expected count. With
        // 500 entries, file order has to give 501 records and the title key 500; any other count
        // is reported as an error, not as a fast run.
        if (rc != StoreCode::RecordNotAvailable || count != expected) {
            const std::string message = "read " + std::to_string(count) + " of " +
                                        std::to_string(expected) + ", code " + std::to_string(rc);
            state.SkipWithError(message.c_str());
            break;
        }
    }
    if (file.close() != StoreCode::NoError)
        state.SkipWithError("close failed");
}

void BM_StoreReadFileOrder(benchmark::State &state)
{
    // The header record is read too.
    readAll(
        state, [](RecordFile &f) { return f.setFileOrder(); }, benchFiles().entries + 1);
}
VANTREL_BENCHMARK(BM_StoreReadFileOrder, 5);

void BM_StoreReadTitleKey(benchmark::State &state)
{
    // The header record is blank, so the optional key leaves it out.
    readAll(
        state, [](RecordFile &f) { return f.setKeyOrder(KeyId::TITLEKEYKEY); },
        benchFiles().entries);
}
VANTREL_BENCHMARK(BM_StoreReadTitleKey, 5);

void BM_RefSelectAll(benchmark::State &state)
{
    // The shell formats every row as text before it is thrown away, so this figure includes output
    // work that the store's walk does not have.
    timeShellCommand(state, [](std::string &) {
        return "sqlite3 " + shellQuote(benchFiles().collection) +
               " 'select * from entry' >/dev/null";
    });
}
VANTREL_BENCHMARK(BM_RefSelectAll, 5);

// Selecting a constant reads no entries, so this shows roughly what starting the shell costs. That
// share is contained in the other shell figures and matters most for the short ones.
void BM_RefShellStart(benchmark::State &state)
{
    timeShellCommand(state, [](std::string &) {
        return "sqlite3 " + shellQuote(benchFiles().collection) + " 'select 1' >/dev/null";
    });
}
VANTREL_BENCHMARK(BM_RefShellStart, 9);

void BM_StoreAdd10k(benchmark::State &state)
{
    const CollectionGenerator generator;
    const QString work = workPath("add10k.vtl");
    EntryRecord mov;
    for (auto _ : state) {
        // Every iteration begins with a new copy, so the records added by one do not enlarge the
        // file for the next. The copy is made before the clock starts.
        if (!copyFile(benchFiles().collection, work)) {
            state.SkipWithError("cannot copy the collection");
            break;
        }
        RecordFile file(mov);
        if (!openCollection(state, file, work))
            break;
        const std::int64_t start = nowNanoseconds();
        // All additions share one transaction, and the commit falls inside the measured time. Each
        // step runs only if the one before returned NoError, so a partial addition is never
        // committed here.
        int rc = file.beginTransaction();
        if (rc == StoreCode::NoError)
            rc = addEntries(file, benchFiles().entries, kAddCount, generator);
        if (rc == StoreCode::NoError)
            rc = file.commit();
        state.SetIterationTime(secondsSince(start));
        // The file is closed even when adding failed, but the code from close() is used only if
        // there was no earlier error, which would otherwise be hidden.
        const int closed = file.close();
        if (rc == StoreCode::NoError)
            rc = closed;
        if (rc != StoreCode::NoError) {
            state.SkipWithError("add failed");
            break;
        }
    }
    QFile::remove(work);
}
VANTREL_BENCHMARK(BM_StoreAdd10k, 5);

void BM_RefAdd10k(benchmark::State &state)
{
    const QString script = workPath("add10k.sql");
    const QString work = workPath("ref-add10k.vtl");
    {
        // The script is built once, before anything is timed. The enclosing block matters: leaving
        // it destroys the QFile, which flushes and closes the script before a shell reads it, and
        // also frees the large SQL string.
        const CollectionGenerator generator;
        std::string sql = "BEGIN;\n";
        EntryRecord rec;
        for (std::int64_t i = 0; i < kAddCount; ++i) {
            generator.makeEntry(benchFiles().entries + i, rec);
            sql += insertStatement(rec);
        }
        sql += "COMMIT;\n";
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(sql.data(), static_cast<qint64>(sql.size())) !=
                static_cast<qint64>(sql.size())) {
            state.SkipWithError("cannot write the script");
            return;
        }
    }
    // Each call replaces the working copy before returning its command, so the same script can run
    // again without meeting the rows it added before. A failed copy is passed back through error
    // with an empty command.
    timeShellCommand(state, [&](std::string &error) -> std::string {
        if (!copyFile(benchFiles().collection, work)) {
            error = "cannot copy the collection";
            return {};
        }
        return sqliteShell(work) + " < " + shellQuote(script);
    });
    QFile::remove(work);
    QFile::remove(script);
}
VANTREL_BENCHMARK(BM_RefAdd10k, 5);

// Positions of the first `count` entries (after the header) in file order.
std::vector<RecordPosition> firstPositions(RecordFile &file, std::size_t count)
{
    std::vector<RecordPosition> positions;
    // The first next() steps over the header record. A failure there gives an empty list, and a
    // shorter file gives fewer positions than asked for, so callers must check the size.
    if (file.setFileOrder() != StoreCode::NoError || file.next() != StoreCode::NoError)
        return positions;
    while (positions.size() < count && file.next() == StoreCode::NoError)
        positions.push_back(file.position());
    return positions;
}

// Used for both save benchmarks. The store's benchmark collects twice as many positions, 30 for
// 15, and stops with an error if it still runs out.
constexpr int kSaveRepetitions = 15;

// The save transaction the main window runs: the shown version rewritten as deleted, the
// edited version added.
void BM_StoreSave(benchmark::State &state)
{
    const QString work = workPath("save.vtl");
    if (!copyFile(benchFiles().collection, work)) {
        state.SkipWithError("cannot copy the collection");
        return;
    }
    EntryRecord mov;
    RecordFile file(mov);
    if (!openCollection(state, file, work))
        return;
    // Positions are gathered before the clock and before any change, so finding an entry is not
    // timed and every iteration saves a different one.
    const std::vector<RecordPosition> positions = firstPositions(file, kSaveRepetitions * 2);
    std::size_t next = 0;
    for (auto _ : state) {
        if (next >= positions.size()) {
            state.SkipWithError("ran out of entries to save");
            break;
        }
        const RecordPosition position = positions[next++];
        const std::int64_t start = nowNanoseconds();
        int rc = file.beginTransaction();
        // Reading the entry back into mov belongs to the transaction. The put() and the add()
        // below both work from this buffer, so one read supplies the old version and the new one.
        if (rc == StoreCode::NoError)
            rc = file.get(position);
        if (rc == StoreCode::NoError) {
            mov.setByte(Field::DELETED, 1);
            rc = file.put();
        }
        if (rc == StoreCode::NoError) {
            // The buffer still holds the version just marked as deleted, so the mark has to be
            // cleared before the record is added as the live one. The keys are rebuilt after the
            // edits and before add().
            mov.setByte(Field::DELETED, 0);
            mov.setText(Field::CONDITION, "Opened");
            mov.setLong(Field::CHANGEDTIME, mov.longValue(Field::CHANGEDTIME) + 1);
            vantrel::buildKeys(mov);
            rc = file.add();
        }
        if (rc == StoreCode::NoError)
            rc = file.commit();
        state.SetIterationTime(secondsSince(start));
        if (rc != StoreCode::NoError) {
            state.SkipWithError("save failed");
            break;
        }
    }
    if (file.close() != StoreCode::NoError)
        state.SkipWithError("close failed");
    QFile::remove(work);
}
VANTREL_BENCHMARK(BM_StoreSave, kSaveRepetitions);

void BM_RefSave(benchmark::State &state)
{
    const QString work = workPath("ref-save.vtl");
    if (!copyFile(benchFiles().collection, work)) {
        state.SkipWithError("cannot copy the collection");
        return;
    }
    const CollectionGenerator generator;
    // File order puts the header at position 1 and entry i at position i + 2.
    std::int64_t index = 0;
    // The copy is made only once, so changes pile up and index moves on with each command. The
    // first call generates entry 0 and marks rowid 2 as deleted, the second takes entry 1 and
    // rowid 3.
    timeShellCommand(state, [&](std::string &) {
        EntryRecord rec;
        generator.makeEntry(index, rec);
        rec.setText(Field::CONDITION, "Opened");
        rec.setLong(Field::CHANGEDTIME, rec.longValue(Field::CHANGEDTIME) + 1);
        const std::string sql =
            "BEGIN; UPDATE entry SET deleted=1 WHERE rowid=" + std::to_string(index + 2) + "; " +
            insertStatement(rec) + "COMMIT;";
        ++index;
        return sqliteShell(work) + " " + shellQuote(sql);
    });
    QFile::remove(work);
}
VANTREL_BENCHMARK(BM_RefSave, kSaveRepetitions);

} // namespace
