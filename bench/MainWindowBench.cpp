#include "app/MainWindow.h"
#include "bench/BenchSupport.h"
#include "bench/MainWindowSession.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

// The main window on the generated collection: loading it, changing tabs and changing the
// sort order, each timed until the events they post have run.

using namespace vantrel;
using namespace vantrel::bench;

namespace {

void BM_OpenKestrum(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr)
        return;
    for (auto _ : state) {
        // As after a report: the file closed, then loaded again (opened, purged, lists built).
        if (main->collection().file().close() != StoreCode::NoError) {
            state.SkipWithError("close failed");
            break;
        }
        const std::int64_t start = nowNanoseconds();
        main->OPENKESTRUM();
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (main->list().totalEntries() != benchFiles().entries) {
            const std::string message = "loaded " + std::to_string(main->list().totalEntries()) +
                                        " entries of " + std::to_string(benchFiles().entries);
            state.SkipWithError(message.c_str());
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_OpenKestrum, 5);

// The tab of the category with the most entries: the longest tab list to build.
int biggestCategoryTab(const MainWindow &main)
{
    std::map<std::string, int> counts;
    for (const EntryRow &row : main.collection().lists().allRows())
        ++counts[row.category];
    int best = 0;
    int bestCount = -1;
    for (std::size_t i = 0; i < main.collection().lists().categories().size(); ++i) {
        const auto found = counts.find(main.collection().lists().categories()[i]);
        const int count = found == counts.end() ? 0 : found->second;
        if (count > bestCount) {
            bestCount = count;
            best = static_cast<int>(i);
        }
    }
    return best + 2; // tab 1 is "ALL"
}

// From "ALL" to the largest category and back, alternately: both directions count.
void BM_TabChange(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr)
        return;
    static int change = 0;
    const int categoryTab = biggestCategoryTab(*main);
    for (auto _ : state) {
        const int target = change++ % 2 == 0 ? categoryTab : 1;
        const std::int64_t start = nowNanoseconds();
        main->list().selectTabAsUser(target);
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (main->list().currentTab() != target) {
            state.SkipWithError("the tab did not change");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_TabChange, 10);

// Title order to supplier order and back, alternately, on the "ALL" tab.
void BM_SortChange(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr)
        return;
    if (main->list().currentTab() != 1) {
        main->list().selectTabAsUser(1);
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        const bool bySupplier = main->list().listBySupplier() == 0;
        const std::int64_t start = nowNanoseconds();
        main->list().setSortBySupplier(bySupplier);
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if ((main->list().listBySupplier() != 0) != bySupplier) {
            state.SkipWithError("the sort order did not change");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_SortChange, 6);

// Paging down the list of "ALL" from its top, each page painted at once: the slowest page of
// a run, so that one stall shows however quick the others are.
void BM_ListScroll(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr)
        return;
    auto *list = main->window().controlAs<QAbstractItemView>(QStringLiteral("?KESTRUMLIST"));
    if (list == nullptr) {
        state.SkipWithError("no list");
        return;
    }
    constexpr int kPages = 200;
    for (auto _ : state) {
        QScrollBar *bar = list->verticalScrollBar();
        bar->setValue(0);
        QCoreApplication::processEvents();
        double slowest = 0;
        for (int page = 0; page < kPages && bar->value() < bar->maximum(); ++page) {
            const std::int64_t start = nowNanoseconds();
            bar->setValue(bar->value() + bar->pageStep());
            list->viewport()->repaint();
            QCoreApplication::processEvents();
            slowest = std::max(slowest, secondsSince(start));
        }
        // A jump to the end, as a drag of the scroll box there does.
        const std::int64_t start = nowNanoseconds();
        bar->setValue(bar->maximum());
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        slowest = std::max(slowest, secondsSince(start));
        state.SetIterationTime(slowest);
    }
    // The benchmarks that follow find the list as it was.
    list->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
}
VANTREL_BENCHMARK(BM_ListScroll, 3);

} // namespace
