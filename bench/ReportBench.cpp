#include "bench/BenchSupport.h"
#include "bench/CollectionGenerator.h"
#include "data/FieldCaptions.h"
#include "reports/ShortReports.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <string>

// A short report over a generated collection of 10,000 entries, printed to a PDF through the
// command line, per page; beside a bare QPdfWriter program that draws the same number of pages
// with as many texts on each, as long on average.

#ifndef VANTREL_PROGRAM
#define VANTREL_PROGRAM "vantrel"
#endif
#ifndef VANTREL_BARE_PDF
#define VANTREL_BARE_PDF "vantrel_bare_pdf"
#endif

using namespace vantrel;
using namespace vantrel::bench;

namespace {

constexpr std::int64_t kReportEntries = 10000;
const char kReport[] = "JUSTTITLEREPORT";

struct ReportFiles {
    QString collection;
    int pages = 0;
    int textsPerPage = 0;
    int charsPerText = 0;
    std::string error;
};

// The collection, and the size of the report over it, measured once from its page model.
const ReportFiles &reportFiles()
{
    static const ReportFiles files = [] {
        ReportFiles made;
        made.collection = workPath("report-10k.vtl");
        QFile::remove(made.collection);
        if (const int rc = writeCollection(made.collection, kReportEntries, CollectionGenerator())) {
            made.error = "store error " + std::to_string(rc);
            return made;
        }
        EntryRecord buffer;
        RecordFile file(buffer);
        file.setPath(made.collection);
        FieldCaptions captions;
        reports::ReportSession session(file, captions);
        std::int64_t texts = 0;
        std::int64_t chars = 0;
        reports::StoredPages pages;
        reports::StoredPagesSink sink(pages);
        reports::runWithoutWindows(session, *reports::findShortReport(QString::fromLatin1(kReport)), -1, -1, sink,
                                   [&](const reports::Page &page, bool) {
                                       ++made.pages;
                                       for (const reports::PageText *text : page.texts()) {
                                           ++texts;
                                           chars += text->text.size();
                                       }
                                   });
        if (made.pages == 0)
            made.error = "the report made no page";
        else
        {
            made.textsPerPage = static_cast<int>((texts + made.pages / 2) / made.pages);
            made.charsPerText = static_cast<int>((chars + texts / 2) / std::max<std::int64_t>(1, texts));
        }
        settleDisk();
        return made;
    }();
    return files;
}

void timePerPage(benchmark::State &state, const std::string &command)
{
    const ReportFiles &files = reportFiles();
    timeCommandPerPage(state, command, files.pages, files.error);
    state.counters["texts/page"] = files.textsPerPage;
    state.counters["chars/text"] = files.charsPerText;
}

void BM_ReportPdf(benchmark::State &state)
{
    const QString out = workPath("report.pdf");
    timePerPage(state, shellQuote(std::string(VANTREL_PROGRAM)) + " --print " + kReport + " --pdf " +
                           shellQuote(out) + " " + shellQuote(reportFiles().collection));
}
VANTREL_BENCHMARK(BM_ReportPdf, 5);

void BM_RefBarePdf(benchmark::State &state)
{
    const QString out = workPath("bare.pdf");
    timePerPage(state, shellQuote(std::string(VANTREL_BARE_PDF)) + " " + std::to_string(reportFiles().pages) +
                           " " + std::to_string(reportFiles().textsPerPage) + " " +
                           std::to_string(reportFiles().charsPerText) + " " + shellQuote(out));
}
VANTREL_BENCHMARK(BM_RefBarePdf, 5);

} // namespace
