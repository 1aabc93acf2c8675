/*
 * Times two printouts and, for each, a plain PDF program given a matching amount of text. The
 * first use of a printout generates the shared collection if needed, then runs the printout once
 * without windows to count its pages, texts and characters. Those counts are kept for the process:
 * they divide the measured time into pages and become the arguments of the reference command, so
 * both sides of a pair rest on the same figures.
 */
#include "bench/BenchSupport.h"
#include "bench/CollectionGenerator.h"
#include "reports/Printouts.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <string>

// A short report and the address labels over a generated collection of 10,000 entries, printed
// to a PDF through the command line, per page (per sheet of labels); each beside a bare
// QPdfWriter program that draws the same number of pages with as many texts on each, as long
// on average.

#ifndef VANTREL_BARE_PDF
#define VANTREL_BARE_PDF "vantrel_bare_pdf"
#endif

using namespace vantrel;
using namespace vantrel::bench;

namespace {

constexpr std::int64_t kReportEntries = 10000;
const char kReport[] = "JUSTTITLEREPORT";
const char kLabels[] = "AVERY5160";

// What one printout needs for its timing. When error is not empty the counts are still 0, though
// collection may hold a path.
struct ReportFiles {
    QString collection;
    int pages = 0;
    int textsPerPage = 0;
    int charsPerText = 0;
    std::string error;
};

// The collection, made once for every printout measured.
const QString &reportCollection(std::string &error)
{
    // Kept beside the path because the generation runs once: each later caller is given the same
    // error again. The path is returned even after a failure, so callers must look at the error.
    static std::string made;
    static const QString collection = [] {
        const QString path = workPath("report-10k.vtl");
        QFile::remove(path);
        if (const int rc = writeCollection(path, kReportEntries, CollectionGenerator()))
            made = "store error " + std::to_string(rc);
        settleDisk();
        return path;
    }();
    error = made;
    return collection;
}

// The size of a printout over the collection, measured once from its page model.
ReportFiles measure(const char *printout)
{
    ReportFiles made;
    made.collection = reportCollection(made.error);
    if (!made.error.empty())
        return made;
    ReportCollection collection(made.collection);
    std::int64_t texts = 0;
    std::int64_t chars = 0;
    reports::StoredPages pages;
    reports::StoredPagesSink sink(pages);
    // Pages are counted as the run delivers them, and the name must be one that findPrintout()
    // knows, as its result is dereferenced.
    reports::runWithoutWindows(collection.session,
                               *reports::findPrintout(QString::fromLatin1(printout)), -1, -1, sink,
                               [&](const reports::Page &page, bool) {
                                   ++made.pages;
                                   for (const reports::PageText *text : page.texts()) {
                                       ++texts;
                                       chars += text->text.size();
                                   }
                               });
    if (made.pages == 0) {
        made.error = std::string(printout) + " made no page";
    } else {
        // Half the divisor is added to round to the nearest whole number: 7 texts on 2 pages give
        // (7 + 1) / 2 = 4. Pages without texts would make the second divisor 0, hence the 1.
        made.textsPerPage = static_cast<int>((texts + made.pages / 2) / made.pages);
        made.charsPerText =
            static_cast<int>((chars + texts / 2) / std::max<std::int64_t>(1, texts));
    }
    settleDisk();
    return made;
}

const ReportFiles &reportFiles()
{
    static const ReportFiles files = measure(kReport);
    return files;
}

const ReportFiles &labelFiles()
{
    static const ReportFiles files = measure(kLabels);
    return files;
}

void timePerPage(benchmark::State &state, const ReportFiles &files, const std::string &command)
{
    timeCommandPerPage(state, command, files.pages, files.error);
    state.counters["texts/page"] = files.textsPerPage;
    state.counters["chars/text"] = files.charsPerText;
}

// The argument order is pages, texts per page, characters per text, then the output path.
std::string barePdf(const ReportFiles &files, const QString &out)
{
    return shellQuote(std::string(VANTREL_BARE_PDF)) + " " + std::to_string(files.pages) + " " +
           std::to_string(files.textsPerPage) + " " + std::to_string(files.charsPerText) + " " +
           shellQuote(out);
}

void BM_ReportPdf(benchmark::State &state)
{
    // The arguments are evaluated before the call, so generating and measuring on first use stay
    // out of the timed command.
    timePerPage(state, reportFiles(),
                printCommand(kReport, reportFiles().collection, workPath("report.pdf")));
}
VANTREL_BENCHMARK(BM_ReportPdf, 5);

void BM_RefBarePdf(benchmark::State &state)
{
    timePerPage(state, reportFiles(), barePdf(reportFiles(), workPath("bare.pdf")));
}
VANTREL_BENCHMARK(BM_RefBarePdf, 5);

void BM_LabelsPdf(benchmark::State &state)
{
    timePerPage(state, labelFiles(),
                printCommand(kLabels, labelFiles().collection, workPath("labels.pdf")));
}
VANTREL_BENCHMARK(BM_LabelsPdf, 5);

void BM_RefBareLabelsPdf(benchmark::State &state)
{
    // Uses the labels' own counts, since a sheet of labels differs from a report page in its
    // texts.
    timePerPage(state, labelFiles(), barePdf(labelFiles(), workPath("bare-labels.pdf")));
}
VANTREL_BENCHMARK(BM_RefBareLabelsPdf, 5);

} // namespace
