#include "bench/BenchSupport.h"
#include "reports/StoredPages.h"
#include "reports/gui/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPicture>

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

// The preview at the end of a report run: how long until the first page shows, and paging
// through a long report at Page Width, where every page must be drawn exactly once.

using namespace vantrel;
using namespace vantrel::bench;
using vantrel::reports::StoredPages;
using vantrel::reports::gui::PreviewWindow;

namespace {

constexpr int kPagesOfLongReport = 500;
const QSize kWindowSize(1280, 1000);

// Pages like a short report's: a title, a heading line and 50 rows of four columns.
std::unique_ptr<StoredPages> reportLikePages(int count)
{
    auto pages = std::make_unique<StoredPages>();
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(14 * 1000 / 72);
    title.setBold(true);
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPixelSize(9 * 1000 / 72);
    for (int number = 1; number <= count; ++number) {
        QPicture picture;
        QPainter painter(&picture);
        painter.setFont(title);
        painter.drawText(QRectF(500, 400, 7500, 300), Qt::AlignHCenter,
                         QStringLiteral("Software Sorted by Title"));
        painter.setFont(body);
        painter.drawLine(QLineF(500, 900, 8000, 900));
        for (int row = 0; row < 50; ++row) {
            const double y = 1000 + row * 180;
            painter.drawText(QRectF(500, y, 3500, 170),
                             QStringLiteral("Title of entry %1").arg(number * 50 + row));
            painter.drawText(QRectF(4100, y, 1500, 170),
                             QStringLiteral("Category %1").arg(row % 7));
            painter.drawText(QRectF(5700, y, 1200, 170), QStringLiteral("12/25/1999"));
            painter.drawText(QRectF(7000, y, 1000, 170), Qt::AlignRight, QStringLiteral("$12.75"));
        }
        painter.drawText(QRectF(500, 10300, 7500, 200), Qt::AlignHCenter,
                         QStringLiteral("Page %1").arg(number));
        painter.end();
        pages->append(picture);
    }
    return pages;
}

const StoredPages &longReport()
{
    static const std::unique_ptr<StoredPages> pages = reportLikePages(kPagesOfLongReport);
    return *pages;
}

// From the end of the run (the kept pages ready) until the first page is on the screen.
void BM_PreviewFirstPage(benchmark::State &state)
{
    const StoredPages &pages = longReport();
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        PreviewWindow window(pages);
        window.resize(kWindowSize);
        window.show();
        while (window.pageImages().renderCount() == 0 && secondsSince(start) < 10)
            QApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (window.pageImages().renderCount() == 0) {
            state.SkipWithError("the first page was never drawn");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_PreviewFirstPage, 10);

// Every page of the long report shown at Page Width, one after the other with Next.
void BM_PreviewPageWidth500Pages(benchmark::State &state)
{
    const StoredPages &pages = longReport();
    for (auto _ : state) {
        PreviewWindow window(pages);
        window.resize(kWindowSize);
        window.show();
        window.findChild<QAction *>(QStringLiteral("?ZOOMPAGEWIDTH"))->trigger();
        QApplication::processEvents();
        auto *next = window.findChild<QAction *>(QStringLiteral("?NEXT"));
        const int drawnBefore = window.pageImages().renderCount();
        const std::int64_t start = nowNanoseconds();
        for (int page = 2; page <= kPagesOfLongReport; ++page) {
            next->trigger();
            window.repaint();
        }
        state.SetIterationTime(secondsSince(start));
        // The first page was drawn at page width before the clock started.
        const int drawn = window.pageImages().renderCount() - drawnBefore;
        state.counters["pages drawn"] = drawn;
        if (window.currentPage() != kPagesOfLongReport || drawn != kPagesOfLongReport - 1) {
            const std::string message = "drew " + std::to_string(drawn) + " pages for " +
                                        std::to_string(kPagesOfLongReport - 1) + " steps";
            state.SkipWithError(message.c_str());
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_PreviewPageWidth500Pages, 3);

} // namespace
