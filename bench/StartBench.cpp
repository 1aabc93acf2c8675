#include "bench/BenchSupport.h"
#include "data/services/FieldCaptions.h"
#include "platform/store/SettingsFile.h"

#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The program started as a user starts it, in a process of its own: the time until its list
// is painted with the collection's rows, and the memory the window then holds.

using namespace vantrel;
using namespace vantrel::bench;

namespace {

constexpr double kSplashMs = 5000.0;

struct StartFigures {
    double usableMs = -1;
    double peakMegabytes = -1;
    double splashClosedMs = -1;
    double windowPaintedMs = -1; // the first paint of the window after the splash
};

// One start of the program on the generated collection, named in its settings as the
// collection used last.
StartFigures startOnce(std::string &error)
{
    const QString work = workPath("start.vtl");
    if (!copyFile(benchFiles().collection, work) ||
        !writeSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), work,
                      QString::fromLatin1(kSettingsFileName))) {
        error = "cannot prepare the collection and settings";
        return {};
    }
    QProcess child;
    child.start(QStringLiteral(VANTREL_START_PROBE), {QString::number(nowNanoseconds())});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        error = "the program's start failed: " + child.readAllStandardError().toStdString();
        return {};
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    StartFigures out;
    out.usableMs = figures.value(0).toDouble();
    out.peakMegabytes = figures.value(1).toDouble() / 1e6;
    out.splashClosedMs = figures.value(2).toDouble();
    out.windowPaintedMs = figures.value(3).toDouble();
    return out;
}

std::vector<StartFigures> &starts()
{
    static std::vector<StartFigures> runs;
    return runs;
}

void BM_StartToUsable(benchmark::State &state)
{
    for (auto _ : state) {
        std::string error;
        const StartFigures run = startOnce(error);
        if (run.usableMs < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        starts().push_back(run);
        state.SetIterationTime(run.usableMs / 1000.0);
    }
}
VANTREL_BENCHMARK(BM_StartToUsable, 3);

// The splash stays five seconds: a start is as quick as it can be when the window is of use
// as the splash closes. The time the splash closed in the starts above (five seconds after
// the program began to run; the five seconds alone when they did not run).
const StartFigures *startAt(std::size_t run)
{
    return run < starts().size() ? &starts()[run] : nullptr;
}

void BM_RefSplash(benchmark::State &state)
{
    static std::size_t next = 0; // one start for each repetition
    for (auto _ : state) {
        const StartFigures *run = startAt(next++);
        state.SetIterationTime((run ? run->splashClosedMs : kSplashMs) / 1000.0);
    }
}
VANTREL_BENCHMARK(BM_RefSplash, 3);

// The time from the splash's close to a moment of each start above.
void timeSinceSplash(benchmark::State &state, std::size_t &next, double StartFigures::*moment)
{
    for (auto _ : state) {
        const StartFigures *run = startAt(next++);
        if (!run || run->*moment < 0) {
            state.SkipWithError("the starts did not run");
            break;
        }
        state.SetIterationTime((run->*moment - run->splashClosedMs) / 1000.0);
    }
}

// To the list painted with its rows.
void BM_StartAfterSplash(benchmark::State &state)
{
    static std::size_t next = 0; // one start for each repetition
    timeSinceSplash(state, next, &StartFigures::usableMs);
}
VANTREL_BENCHMARK(BM_StartAfterSplash, 3);

// To the window's first paint: a window never stands unpainted while the collection is
// still being read.
void BM_WindowPaintAfterSplash(benchmark::State &state)
{
    static std::size_t next = 0; // one start for each repetition
    timeSinceSplash(state, next, &StartFigures::windowPaintedMs);
}
VANTREL_BENCHMARK(BM_WindowPaintAfterSplash, 3);

// The peaks of the starts above (a start of its own when they did not run).
void BM_WindowPeakMemory(benchmark::State &state)
{
    static std::size_t next = 0; // one start for each repetition
    for (auto _ : state) {
        StartFigures run;
        if (next < starts().size()) {
            run = starts()[next++];
        } else {
            std::string error;
            run = startOnce(error);
            if (run.peakMegabytes < 0) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        state.SetIterationTime(run.peakMegabytes / 1000.0);
    }
}
VANTREL_BENCHMARK(BM_WindowPeakMemory, 3);

// The collection's data as plain text: what a list of it holds at the least.
void BM_RefCsvData(benchmark::State &state)
{
    const double megabytes = static_cast<double>(QFileInfo(benchFiles().csv).size()) / 1e6;
    for (auto _ : state)
        state.SetIterationTime(megabytes / 1000.0);
}
VANTREL_BENCHMARK(BM_RefCsvData, 1);

} // namespace
