#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/CollectionGenerator.h"
#include "bench/MainWindowSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

// The benchmark program: generates the collection files, runs every benchmark
// and its reference in the same run, and prints them side by side.
//
//   vantrel_bench [--data DIR] [--entries N] [benchmark options...]

using namespace vantrel;
using namespace vantrel::bench;

namespace {

// Keeps the median of every repeated benchmark and the error of a failed one, and shows the
// usual console lines on stderr so that stdout holds only the table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Plain lines without colours: they usually end up in a log.
    explicit CollectingReporter(std::vector<Measurement> &results)
        : ConsoleReporter(OO_None), m_results(results)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                m_results.push_back({name, -1, run.error_message});
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_results.push_back({name, run.GetAdjustedRealTime(), {}});
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                m_results.push_back({name, run.GetAdjustedRealTime(), {}});
            }
        }
    }

private:
    std::vector<Measurement> &m_results;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QString dataDir = QDir::current().filePath("bench-data");
    std::int64_t entries = 100000;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--entries") == 0 && i + 1 < argc) {
            entries = std::atoll(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    // The program's settings go to the benchmark's folder, never to the user's own.
    const QString configDir = QDir(dataDir).absoluteFilePath("config");
    QDir().mkpath(configDir);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir));

    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);

    QApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;

    if (!QDir().mkpath(dataDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dataDir));
        return 1;
    }
    std::string error;
    const double generateMs = prepareBenchFiles(dataDir, entries, error);
    if (generateMs < 0) {
        std::fprintf(stderr, "cannot generate the collection: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "generated %lld entries in %s (%.0f ms)\n",
                 static_cast<long long>(entries), qPrintable(dataDir), generateMs);

    std::vector<Measurement> results;
    CollectingReporter reporter(results);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    endMainWindowSession();
    benchmark::Shutdown();

    printTable(results, entries, stdout);
    return 0;
}
