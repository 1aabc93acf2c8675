/*
 * Measures a spreadsheet export and the import of such an export, and checks each result against
 * the number of generated entries. The import benchmark writes its own sheet first, so it does not
 * depend on the export benchmark having run. Removing old targets and settling the disk happen
 * before the clock starts in each pass.
 */
#include "bench/BenchSupport.h"
#include "data/session/SpreadsheetExport.h"
#include "data/services/SpreadsheetImport.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <string>

// The spreadsheet commands on the generated collection: the export in title order, and the
// import of that export (every value read and checked, then the CSV import), beside the
// program's own CSV conversions of the same entries.

using namespace vantrel;
using namespace vantrel::bench;

namespace {

// Export, preview and import share these captions, so the headings written are the ones looked for
// on reading.
const FieldCaptions &captions()
{
    static const FieldCaptions defaults;
    return defaults;
}

// Each live entry is one row; the generated collection's entries are all live.
bool exportOnce(const QString &target, benchmark::State &state)
{
    ConversionOptions options;
    options.replaceExisting = true;
    const ConversionResult result =
        sheet::exportSheet(benchFiles().collection, target, captions(), options);
    // A run that succeeds but writes too few or too many rows also fails, as its time would not be
    // comparable.
    if (!result.ok() || result.records != benchFiles().entries) {
        const std::string message = "export: " + result.message().toStdString() + ", " +
                                    std::to_string(result.records) + " entries";
        state.SkipWithError(message.c_str());
        return false;
    }
    return true;
}

void BM_SpreadsheetExport(benchmark::State &state)
{
    const QString target = workPath("sheet-export.csv");
    for (auto _ : state) {
        QFile::remove(target);
        settleDisk();
        const std::int64_t start = nowNanoseconds();
        const bool ok = exportOnce(target, state);
        state.SetIterationTime(secondsSince(start));
        // SkipWithError() does not leave a range-based loop by itself, so the break is needed.
        if (!ok)
            break;
    }
    QFile::remove(target);
}
VANTREL_BENCHMARK(BM_SpreadsheetExport, 5);

void BM_SpreadsheetImport(benchmark::State &state)
{
    const QString sheetPath = workPath("sheet-import.csv");
    const QString target = workPath("sheet-import.vtl");
    if (!exportOnce(sheetPath, state))
        return;
    // The sheet is examined once, outside the clock; every pass imports with the settings found
    // here.
    const sheet::SheetPreview preview =
        sheet::previewSheet(sheetPath, csv::Encoding::Automatic, captions());
    ConversionOptions options;
    options.replaceExisting = true;
    for (auto _ : state) {
        QFile::remove(target);
        settleDisk();
        const std::int64_t start = nowNanoseconds();
        // The callback answers true at once, so no wait for a decision enters the time.
        const sheet::SheetImportResult result =
            sheet::importSheet(sheetPath, target, preview.settings, captions(), options,
                               [](const sheet::SheetImportResult &) { return true; });
        state.SetIterationTime(secondsSince(start));
        if (!result.ok() || result.conversion.records != benchFiles().entries) {
            const std::string message = "import: " + result.message().toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
    }
    QFile::remove(target);
    QFile::remove(sheetPath);
}
VANTREL_BENCHMARK(BM_SpreadsheetImport, 5);

} // namespace
