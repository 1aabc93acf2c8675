/*
 * Prints one table that sets each measured time beside its reference and target, and generates the
 * data files the benchmarks work on. prepareBenchFiles() has to succeed before the benchmarks run:
 * it records the file paths for them, then writes the same generated records as a collection and
 * as CSV. printTable() comes after the runs. It walks a fixed list of rows, looks up the two
 * results of a row by benchmark name, and derives the ratio and the verdict from them. A negative
 * time marks a failed measurement throughout, and such results are listed again with their error
 * text below the table.
 */
#include "bench/BenchTable.h"

#include "bench/BenchSupport.h"
#include "bench/CollectionGenerator.h"

#include <QDir>

#include <cmath>

#ifndef VANTREL_BENCH_COLLATION_MODULE
// Lets this file compile when the build passes no module path; a path that the build defines takes
// precedence.
#define VANTREL_BENCH_COLLATION_MODULE ""
#endif

namespace vantrel::bench {

namespace {

// How a row is judged: None prints "reported" without a verdict, Ratio compares our time with a
// multiple of the reference, and Milliseconds compares our time with a fixed limit and needs no
// reference.
enum class Target { None, Ratio, Milliseconds };

// The rows are filled by position, so a new member or a changed order here means editing the whole
// list below.
struct Row {
    const char *label;
    const char *ours;      // benchmark name, or nullptr for a reference shown alone
    const char *reference; // benchmark name, or nullptr
    // Goes straight to printf, so a row without a reference has "" here and not nullptr.
    const char *referenceLabel;
    Target kind;
    // Read according to kind: 1.5 with Ratio allows one and a half times the reference, 100 with
    // Milliseconds allows 100 ms. It is ignored for None.
    double target;
};

// The rows in the order of the issues. A benchmark that is missing from the results was not
// built: the piece it measures is not there yet.
const Row kRows[] = {
    {"store: open (with quick_check)", "BM_StoreOpen", "BM_RefQuickCheck",
     "sqlite3 'pragma quick_check'", Target::None, 0},
    {"store: read all, file order, into MOV", "BM_StoreReadFileOrder", "BM_RefSelectAll",
     "sqlite3 'select * from entry'", Target::Ratio, 1.0},
    {"store: read all, TITLEKEYKEY order", "BM_StoreReadTitleKey", "BM_RefSelectAll",
     "sqlite3 'select * from entry'", Target::Ratio, 1.5},
    {"store: add 10,000 in one transaction", "BM_StoreAdd10k", "BM_RefAdd10k",
     "sqlite3 < 10,000 INSERTs", Target::None, 0},
    {"store: save (rewrite + add, commit)", "BM_StoreSave", "BM_RefSave", "sqlite3 UPDATE+INSERT",
     Target::None, 0},
    {"main window: OPENKESTRUM", "BM_OpenKestrum", "BM_RefSelectAll",
     "sqlite3 'select * from entry'", Target::Ratio, 1.0},
    {"start: list painted after start", "BM_StartToUsable", "BM_RefSplash",
     "the 5 s splash closing", Target::None, 0},
    {"start: list painted after the splash", "BM_StartAfterSplash", nullptr, "",
     Target::Milliseconds, 100},
    {"start: window painted after the splash", "BM_WindowPaintAfterSplash", nullptr, "",
     Target::Milliseconds, 100},
    {"main window: peak memory (MB)", "BM_WindowPeakMemory", "BM_RefCsvData",
     "the collection as CSV (MB)", Target::Ratio, 2.0},
    {"main window: tab change", "BM_TabChange", nullptr, "", Target::Milliseconds, 100},
    {"main window: sort order change", "BM_SortChange", nullptr, "", Target::Milliseconds, 300},
    {"main window: slowest page of a scroll", "BM_ListScroll", nullptr, "", Target::Milliseconds,
     50},
    {"editing: Save (with commit)", "BM_EditSave", "BM_StoreSave", "store save transaction",
     Target::Ratio, 1.2},
    {"editing: Undo of a save", "BM_EditUndoSave", "BM_StoreSave", "store save transaction",
     Target::Ratio, 1.2},
    {"editing: Find, text in 1% of entries", "BM_Find", "BM_RefFind", "sqlite3 instr(...)",
     Target::Ratio, 1.0},
    {"CSV: import", "BM_CsvImport", "BM_RefCsvImport", "sqlite3 .import + indexes", Target::Ratio,
     0.5},
    {"CSV: export", "BM_CsvExport", "BM_RefCsvExport", "sqlite3 -csv select * > out", Target::Ratio,
     1.0},
    {"spreadsheet: export (title order)", "BM_SpreadsheetExport", "BM_CsvExport",
     "the program's own CSV export", Target::None, 0},
    {"spreadsheet: import (checked, then CSV import)", "BM_SpreadsheetImport", "BM_CsvImport",
     "the program's own CSV import", Target::None, 0},
    {"reports: short report to PDF, per page", "BM_ReportPdf", "BM_RefBarePdf",
     "bare QPdfWriter, as many texts", Target::Ratio, 1.2},
    {"reports: short report, window to preview", "BM_ReportFromWindow",
     "BM_RefReportWithoutWindows", "the same run without windows", Target::Ratio, 1.2},
    {"reports: short report, window to preview", "BM_ReportFromWindow", "BM_RefReportCommandLine",
     "vantrel --print ... --pdf", Target::Ratio, 1.2},
    {"labels: address labels to PDF, per sheet", "BM_LabelsPdf", "BM_RefBareLabelsPdf",
     "bare QPdfWriter, as many texts", Target::Ratio, 1.2},
    {"reports: all-fields listing to PDF, per page", "BM_ListingPdf", "BM_RefListingBarePdf",
     "bare QPdfWriter, the same texts", Target::Ratio, 1.2},
    {"custom report: range list rebuild", "BM_RangeList", "BM_RefSelectDistinct",
     "sqlite3 select distinct ... order by", Target::Ratio, 2.0},
    {"preview: first page shown", "BM_PreviewFirstPage", nullptr, "", Target::None, 0},
    {"preview: 500 pages at Page Width", "BM_PreviewPageWidth500Pages", nullptr, "", Target::None,
     0},
    {"(sqlite3 shell start, for scale)", nullptr, "BM_RefShellStart", "sqlite3 'select 1'",
     Target::None, 0},
    {"picture: thumbnail of a 4000x3000 JPEG", "BM_ThumbnailJpeg", "BM_RefScaledRead",
     "QImageReader scaled read", Target::Ratio, 1.2},
    {"picture: thumbnail of a 4000x3000 PCX", "BM_ThumbnailPcx", "BM_RefScaledRead",
     "QImageReader scaled read (JPEG)", Target::Ratio, 1.2},
    {"picture: viewer peak memory (MB)", "BM_ViewerPeakMemory", "BM_RefDecodedSize",
     "decoded picture (MB)", Target::Ratio, 2.0},
};

// Gives the first result with that name, as a pointer into `results`, valid only while the vector
// stays unchanged.
const Measurement *find(const std::vector<Measurement> &results, const char *name)
{
    // Comparing a std::string with a null pointer is undefined, so rows without a name on one side
    // must leave here.
    if (name == nullptr)
        return nullptr;
    for (const Measurement &m : results) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

// Text for a time column: empty where the row has no benchmark on that side, otherwise a reason
// why there is no number, or the number with one decimal.
std::string cell(const Measurement *m, const char *name)
{
    if (m == nullptr && name == nullptr)
        return {};
    // A filter that left the benchmark out gives "not run"; a name that was never registered gives
    // "not built yet".
    if (m == nullptr)
        return isBuilt(name) ? "not run" : "not built yet";
    if (m->milliseconds < 0)
        return "error";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", m->milliseconds);
    return buffer;
}

// Zero counts as measured, so a caller that divides by the value must check for it separately.
bool measured(const Measurement *m)
{
    return m != nullptr && m->milliseconds >= 0;
}

} // namespace

double prepareBenchFiles(const QString &dir, std::int64_t entries, std::string &error)
{
    BenchFiles files;
    // Made absolute so that the paths still hold if the working directory changes or a shell
    // command uses them.
    files.dir = QDir(dir).absolutePath();
    files.entries = entries;
    files.collection = QDir(files.dir).filePath("collection.vtl");
    files.csv = QDir(files.dir).filePath("collection.csv");
    files.collationModule = QString::fromUtf8(VANTREL_BENCH_COLLATION_MODULE);
    // The paths are recorded before the files exist, so a return of -1 does not mean that they are
    // unset.
    setBenchFiles(files);

    const std::int64_t start = nowNanoseconds();
    // One generator serves both files. An entry depends only on the seed and its index, so the
    // second pass repeats the records of the first.
    const CollectionGenerator generator;
    if (const int rc = writeCollection(files.collection, entries, generator)) {
        error = "store error " + std::to_string(rc);
        return -1;
    }
    if (!writeCsv(files.csv, entries, generator, error))
        return -1;
    const double ms = secondsSince(start) * 1000.0;
    // Runs after the time was taken, so waiting for the disk is not part of the returned
    // milliseconds.
    settleDisk();
    return ms;
}

void printTable(const std::vector<Measurement> &results, std::int64_t entries, std::FILE *out)
{
    std::fprintf(out,
                 "\nVantrel benchmarks on %lld generated entries (median of repeated runs)\n\n",
                 static_cast<long long>(entries));
    std::fprintf(out, "%-40s %14s  %-30s %10s %7s  %s\n", "benchmark", "ours (ms)", "reference",
                 "ref (ms)", "ratio", "target");
    // The columns before the target take 108 characters with their gaps; the last ten dashes run
    // under the target heading.
    std::fprintf(out, "%s\n", std::string(118, '-').c_str());
    for (const Row &row : kRows) {
        const Measurement *ours = find(results, row.ours);
        const Measurement *ref = find(results, row.reference);
        std::string ratio;
        // The ratio stays empty unless both sides were measured and the reference is above zero,
        // which also rules out a division by zero. With 30 ms against 20 ms it reads "1.50".
        if (measured(ours) && measured(ref) && ref->milliseconds > 0) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.2f", ours->milliseconds / ref->milliseconds);
            ratio = buffer;
        }
        std::string target;
        char buffer[64];
        switch (row.kind) {
        case Target::None:
            target = "reported";
            break;
        case Target::Ratio:
            std::snprintf(buffer, sizeof buffer, "<= %.1fx", row.target);
            target = buffer;
            // A filled ratio proves that both pointers are valid. The verdict uses the unrounded
            // times, so 100.4 ms against 100 ms prints "1.00" and is still OVER for a target of
            // 1.0.
            if (!ratio.empty())
                target += ours->milliseconds <= row.target * ref->milliseconds ? "  met" : "  OVER";
            break;
        case Target::Milliseconds:
            std::snprintf(buffer, sizeof buffer, "<= %.0f ms", row.target);
            target = buffer;
            // Only our own result matters here; when it is missing or failed, the limit is printed
            // without a verdict.
            if (measured(ours))
                target += ours->milliseconds <= row.target ? "  met" : "  OVER";
            break;
        }
        std::fprintf(out, "%-40s %14s  %-30s %10s %7s  %s\n", row.label,
                     cell(ours, row.ours).c_str(), row.referenceLabel,
                     cell(ref, row.reference).c_str(), ratio.c_str(), target.c_str());
    }
    bool anyError = false;
    std::string lastError;
    for (const Measurement &m : results) {
        // Goes through all results and not the rows, so a failure without a row is shown too.
        // Repetitions that fail alike in a row are printed once; the same failure appears again if
        // another one came between.
        if (m.milliseconds < 0 && m.name + m.error != lastError) {
            lastError = m.name + m.error;
            if (!anyError)
                std::fprintf(out, "\nerrors:\n");
            anyError = true;
            std::fprintf(out, "  %s: %s\n", m.name.c_str(), m.error.c_str());
        }
    }
    std::fprintf(out, "\n");
}

} // namespace vantrel::bench
