#include "bench/BenchSupport.h"
#include "bench/CollectionGenerator.h"
#include "data/services/FieldCaptions.h"
#include "reports/CustomReport.h"
#include "reports/Listings.h"
#include "reports/ReportFonts.h"

#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <string>

// The full listing with every field and the notes, over 10,000 generated entries whose notes
// run from 1 to 400 lines, printed to a PDF through the command line, per page; beside a bare
// QPdfWriter program drawing the same texts at the same places in the same fonts.
// And the custom report's range list of 100,000 entries beside sqlite3's select distinct.

#ifndef VANTREL_BARE_PDF
#define VANTREL_BARE_PDF "vantrel_bare_pdf"
#endif

using namespace vantrel;
using namespace vantrel::bench;

namespace {

constexpr std::int64_t kListingEntries = 10000;
const char kListing[] = "TITLEREPORT";

// Notes of 1 to 400 lines (spread over the entries), as long as the field lets them be.
std::string notesOf(std::int64_t index)
{
    const int lines = 1 + static_cast<int>((index * 7919) % 400);
    const int width = std::min(60, static_cast<int>(fieldInfo(Field::CONTENTS).width) / lines - 2);
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        std::string line =
            "Line " + std::to_string(i) + " of the notes on entry " + std::to_string(index);
        line.resize(static_cast<std::size_t>(std::max(1, width)), '.');
        text += line;
        if (i < lines)
            text += "\r\n";
    }
    return text;
}

struct ListingFiles {
    QString collection;
    QString texts; // what the pages hold, for the bare program
    int pages = 0;
    std::string error;
};

// Each page's texts line by line: "x y pixels weight italic r g b text", "=" between pages.
void writeTexts(QTextStream &out, const reports::Page &page)
{
    for (const reports::PageText *text : page.texts()) {
        const QFontMetricsF &metrics = reports::reportMetrics(text->font);
        double baseline = text->rect.top() + metrics.ascent();
        for (const QString &line : text->text.split(QLatin1Char('\n'))) {
            out << text->rect.left() << ' ' << baseline << ' ' << text->font.points * 1000 / 72
                << ' ' << text->font.weight << ' ' << int(text->font.italic) << ' '
                << text->font.color.red() << ' ' << text->font.color.green() << ' '
                << text->font.color.blue() << ' ' << line << '\n';
            baseline += metrics.lineSpacing();
        }
    }
    out << "=\n";
}

const ListingFiles &listingFiles()
{
    static const ListingFiles files = [] {
        ListingFiles made;
        made.collection = workPath("listing-10k.vtl");
        made.texts = workPath("listing-texts.txt");
        QFile::remove(made.collection);
        if (const int rc = writeCollection(made.collection, kListingEntries, CollectionGenerator(),
                                           [](std::int64_t i, EntryRecord &rec) {
                                               rec.setText(Field::CONTENTS, notesOf(i));
                                           })) {
            made.error = "store error " + std::to_string(rc);
            return made;
        }
        QFile textFile(made.texts);
        if (!textFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            made.error = "cannot write " + made.texts.toStdString();
            return made;
        }
        QTextStream out(&textFile);
        EntryRecord buffer;
        RecordFile file(buffer);
        file.setPath(made.collection);
        FieldCaptions captions;
        reports::ReportSession session(file, captions);
        reports::StoredPages pages;
        reports::StoredPagesSink sink(pages);
        reports::runWithoutWindows(session, *reports::findListing(QString::fromLatin1(kListing)), 1,
                                   0, sink, [&](const reports::Page &page, bool) {
                                       ++made.pages;
                                       writeTexts(out, page);
                                   });
        if (made.pages == 0)
            made.error = "the listing made no page";
        settleDisk();
        return made;
    }();
    return files;
}

void timePerPage(benchmark::State &state, const std::string &command)
{
    timeCommandPerPage(state, command, listingFiles().pages, listingFiles().error);
}

void BM_ListingPdf(benchmark::State &state)
{
    timePerPage(state, printCommand(kListing, listingFiles().collection, workPath("listing.pdf")));
}
VANTREL_BENCHMARK(BM_ListingPdf, 5);

void BM_RefListingBarePdf(benchmark::State &state)
{
    const QString out = workPath("listing-bare.pdf");
    timePerPage(state, shellQuote(std::string(VANTREL_BARE_PDF)) + " --texts " +
                           shellQuote(listingFiles().texts) + " " + shellQuote(out));
}
VANTREL_BENCHMARK(BM_RefListingBarePdf, 5);

// The range list of the location field, as the options window builds it when its sort box
// names the field.
void BM_RangeList(benchmark::State &state)
{
    FieldCaptions captions;
    const reports::SortFieldRow *row = reports::sortFieldOf(QStringLiteral("Location"), captions);
    std::size_t values = 0;
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        StoreError error;
        const std::vector<QString> list = reports::rangeList(benchFiles().collection, *row, &error);
        state.SetIterationTime(secondsSince(start));
        if (error.code != 0) {
            state.SkipWithError(error.text.toStdString().c_str());
            break;
        }
        values = list.size();
    }
    state.counters["values"] = static_cast<double>(values);
}
VANTREL_BENCHMARK(BM_RangeList, 5);

void BM_RefSelectDistinct(benchmark::State &state)
{
    timeShellCommand(state, [](std::string &) {
        return "sqlite3 " + shellQuote(benchFiles().collection) + " " +
               shellQuote(std::string(
                   "select distinct location from entry where location <> '' order by location")) +
               " >/dev/null";
    });
}
VANTREL_BENCHMARK(BM_RefSelectDistinct, 5);

} // namespace
