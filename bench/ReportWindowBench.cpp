#include "bench/BenchSupport.h"
#include "bench/MainWindowSession.h"
#include "reports/Printouts.h"
#include "reports/gui/PreviewWindow.h"
#include "reports/gui/ReportProcedure.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <string>

// A short report as the user waits for it: run from the window on the generated collection,
// from the command until its preview shows the first page, with the page range accepted the
// moment it is asked. Beside it the same run without windows, to the same stored pages (the
// window's cost), and the command line printing it to a PDF (what a user may compare it with).

using namespace vantrel;
using namespace vantrel::bench;

namespace {

const char kReport[] = "JUSTTITLEREPORT";

// Accepts the page range as soon as its dialog shows: Print, with All Pages.
class RangeAccepter : public QObject {
public:
    RangeAccepter() { qApp->installEventFilter(this); }
    ~RangeAccepter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("PRINTPAGES"))
            if (auto *print = watched->findChild<QAbstractButton *>(QStringLiteral("?OK")))
                QMetaObject::invokeMethod(
                    print,
                    [button = QPointer<QAbstractButton>(print)] {
                        if (button)
                            button->click();
                    },
                    Qt::QueuedConnection);
        return false;
    }
};

void BM_ReportFromWindow(benchmark::State &state)
{
    // The main window's session, when it runs, closes every modal window it meets.
    const ModalsLeftOpen leftOpen;
    const RangeAccepter accepter;
    ReportCollection collection(benchFiles().collection);
    const reports::ReportMember &member = *reports::findPrintout(QString::fromLatin1(kReport));
    for (auto _ : state) {
        int pages = 0;
        bool drawn = false;
        std::int64_t start = nowNanoseconds();
        double seconds = 0;
        reports::gui::ReportOutput output;
        output.preview = [&](const reports::StoredPages &kept, QWidget *) {
            reports::gui::PreviewWindow preview(kept);
            preview.show();
            while (preview.pageImages().renderCount() == 0 && secondsSince(start) < 600)
                QApplication::processEvents();
            seconds = secondsSince(start);
            drawn = preview.pageImages().renderCount() > 0;
            pages = kept.count();
            return false;
        };
        start = nowNanoseconds();
        reports::gui::runReport(collection.session, member, nullptr, output);
        state.SetIterationTime(seconds);
        state.counters["pages"] = pages;
        if (!drawn) {
            state.SkipWithError("the preview never showed a page");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_ReportFromWindow, 3);

void BM_RefReportWithoutWindows(benchmark::State &state)
{
    ReportCollection collection(benchFiles().collection);
    const reports::ReportMember &member = *reports::findPrintout(QString::fromLatin1(kReport));
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        reports::StoredPages kept;
        reports::StoredPagesSink sink(kept);
        const reports::RunResult result =
            reports::runWithoutWindows(collection.session, member, -1, -1, sink);
        state.SetIterationTime(secondsSince(start));
        state.counters["pages"] = kept.count();
        if (result.response != 1) {
            state.SkipWithError("the run made no pages");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_RefReportWithoutWindows, 3);

void BM_RefReportCommandLine(benchmark::State &state)
{
    timeShellCommand(state, [](std::string &) {
        return printCommand(kReport, benchFiles().collection, workPath("window-report.pdf"));
    });
}
VANTREL_BENCHMARK(BM_RefReportCommandLine, 3);

} // namespace
