/*
 * Times CSV conversion in both directions on the generated files, and the sqlite3 shell on
 * matching work. Each converter pass deletes its target and settles the disk before the clock
 * starts, and checks the result after it stops, so neither cost enters the figure. The shell runs
 * pass timeShellCommand a lambda that does the same clearing before it returns the command line. A
 * failed check skips the benchmark with a message and ends its loop.
 */
#include "bench/BenchSupport.h"
#include "data/record/CollectionKeys.h"
#include "data/services/CsvConversion.h"
#include "data/record/EntryRecord.h"
#include "platform/store/StoreSchema.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <string>

// The converters on the generated files, beside the sqlite3 shell doing the same
// conversion: .import plus the collection's indexes, and a CSV dump of the table.

using namespace vantrel;
using namespace vantrel::bench;

namespace {

void BM_CsvImport(benchmark::State &state)
{
    const QString target = workPath("import.vtl");
    ConversionOptions options;
    options.replaceExisting = true;
    for (auto _ : state) {
        QFile::remove(target);
        settleDisk();
        const std::int64_t start = nowNanoseconds();
        const ConversionResult result = convertFromCsv(benchFiles().csv, target, options);
        state.SetIterationTime(secondsSince(start));
        // The header record is converted too, so the count must be one above the entries: 1000
        // entries give 1001 records. A wrong count fails the run even when the conversion itself
        // reports success.
        if (!result.ok() || result.records != benchFiles().entries + 1) {
            const std::string message = "import: " + result.message().toStdString() + ", " +
                                        std::to_string(result.records) + " records";
            state.SkipWithError(message.c_str());
            break;
        }
    }
    QFile::remove(target);
}
VANTREL_BENCHMARK(BM_CsvImport, 5);

// A table of the same 31 columns as the collection's, the rows imported, then the
// collection's own index statements; one transaction, as the store's bulk mode.
std::string importScript(const QString &csvPath)
{
    std::string sql = "BEGIN;\nCREATE TABLE entry (";
    bool first = true;
    for (const FieldInfo &info : fieldTable()) {
        if (!first)
            sql += ", ";
        first = false;
        sql += info.column;
        sql += info.type == FieldType::Text ? " TEXT NOT NULL DEFAULT ''"
                                            : " INTEGER NOT NULL DEFAULT 0";
    }
    // The table must exist before the import: .import takes the first CSV row as column names when
    // it has to make the table itself, and the header record would be lost that way. The indexes
    // come after the rows, so each is built once over the full table.
    sql += ");\n.import --csv " + shellQuote(csvPath) + " entry\n";
    for (const KeyInfo &key : keyTable()) {
        // A key without an index statement gives an empty string and adds nothing to the script.
        const std::string &index = store::createIndexSql(key.id);
        if (!index.empty())
            sql += index + ";\n";
    }
    sql += "COMMIT;\n";
    return sql;
}

void BM_RefCsvImport(benchmark::State &state)
{
    const QString target = workPath("ref-import.db");
    const QString script = workPath("import.sql");
    {
        // The inner block closes the file at its end, which flushes what QFile still buffers
        // before the shell reads the script.
        const std::string sql = importScript(benchFiles().csv);
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(sql.data(), static_cast<qint64>(sql.size())) !=
                static_cast<qint64>(sql.size())) {
            state.SkipWithError("cannot write the import script");
            return;
        }
    }
    timeShellCommand(state, [&](std::string &) {
        QFile::remove(target);
        settleDisk();
        return sqliteShell(target) + " < " + shellQuote(script);
    });
    QFile::remove(target);
    QFile::remove(script);
}
VANTREL_BENCHMARK(BM_RefCsvImport, 5);

bool sameContents(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // Reading 1 MiB at a time keeps large files from being held whole. The sizes are already known
    // to be equal, so testing one file for its end is enough: two files of 2.5 MiB take three
    // reads each.
    constexpr qint64 kChunk = qint64(1) << 20;
    while (!fa.atEnd()) {
        if (fa.read(kChunk) != fb.read(kChunk))
            return false;
    }
    return true;
}

void BM_CsvExport(benchmark::State &state)
{
    const QString target = workPath("export.csv");
    ConversionOptions options;
    options.replaceExisting = true;
    // Only the first pass is compared with the generated text, after its time is taken; later
    // passes rely on the record count.
    bool checked = false;
    for (auto _ : state) {
        QFile::remove(target);
        settleDisk();
        const std::int64_t start = nowNanoseconds();
        const ConversionResult result = convertToCsv(benchFiles().collection, target, options);
        state.SetIterationTime(secondsSince(start));
        if (!result.ok() || result.records != benchFiles().entries + 1) {
            const std::string message = "export: " + result.message().toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        // The collection was made from the same records as the generated text, so the
        // export must give it back byte for byte; otherwise the figure measures a fault.
        if (!checked && !sameContents(target, benchFiles().csv)) {
            state.SkipWithError("the export differs from the generated CSV file");
            break;
        }
        checked = true;
    }
    QFile::remove(target);
}
VANTREL_BENCHMARK(BM_CsvExport, 5);

void BM_RefCsvExport(benchmark::State &state)
{
    const QString target = workPath("ref-export.csv");
    timeShellCommand(state, [&](std::string &) {
        QFile::remove(target);
        settleDisk();
        return "sqlite3 -csv " + shellQuote(benchFiles().collection) + " 'select * from entry' > " +
               shellQuote(target);
    });
    QFile::remove(target);
}
VANTREL_BENCHMARK(BM_RefCsvExport, 5);

} // namespace
