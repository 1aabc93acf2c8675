#pragma once

#include "data/services/FieldCaptions.h"
#include "platform/store/RecordStore.h"
#include "reports/ReportRun.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

// What every benchmark shares: the generated files, timing a reference command
// through the shell, and the registration settings that make the results
// comparable (one iteration per repetition, manual time, the median kept).

namespace vantrel::bench {

struct BenchFiles {
    QString dir; // working folder, every file below lives here
    std::int64_t entries = 0;
    QString collection;      // generated collection: header record then `entries` entries
    QString csv;             // the same records as comma-delimited text, header record first
    QString collationModule; // SQLite extension with the store's collations, for the shell
};

const BenchFiles &benchFiles();
void setBenchFiles(const BenchFiles &files);

// A scratch path in the working folder.
QString workPath(const QString &name);

// Single-quoted for /bin/sh.
std::string shellQuote(const QString &text);
std::string shellQuote(const std::string &text);

// "sqlite3 -batch -cmd '.load MODULE' 'FILE'": the shell with the store's collations, so that
// it can write to a collection's indexes.
std::string sqliteShell(const QString &file);

// Runs `command` with /bin/sh; the wall-clock time in milliseconds, negative when it could not
// be started or did not exit with 0.
double runCommandMs(const std::string &command);

// "vantrel --print PRINTOUT --pdf 'OUT' 'COLLECTION'": the command line printing a printout
// of a collection to a PDF.
std::string printCommand(const char *printout, const QString &collection, const QString &out);

// A collection read by report runs without the main window: its file with a record of its own,
// the standard captions and the session the runs share.
struct ReportCollection {
    explicit ReportCollection(const QString &path) { file.setPath(path); }

    EntryRecord buffer;
    RecordFile file{buffer};
    FieldCaptions captions;
    reports::ReportSession session{file, captions};
};

// Copies `from` over `to` and settles the disk; false on failure.
bool copyFile(const QString &from, const QString &to);

// Writes every dirty page out, so that a timed commit does not wait for the write-back of
// files made before it (a fresh 150 MB copy makes the next fsync take a fifth of a second).
void settleDisk();

// Times a shell command once per iteration. `prepare` runs untimed before each run and
// returns the command (or an empty string to skip with its error in `error`).
void timeShellCommand(benchmark::State &state,
                      const std::function<std::string(std::string &error)> &prepare);

// Times a shell command that makes `pages` pages, per page; skips with `setupError` when the
// files it needs could not be made.
void timeCommandPerPage(benchmark::State &state, const std::string &command, int pages,
                        const std::string &setupError);

// Settings for a benchmark whose single run is long enough to time alone.
void configure(benchmark::internal::Benchmark *b, int repetitions = 5);

// The table tells a benchmark that a filter left out from one that was never built.
bool noteBuilt(const char *name);
bool isBuilt(const std::string &name);

// Registers `fn` with configure() and notes it as built.
#define VANTREL_BENCHMARK(fn, repetitions)                                                         \
    [[maybe_unused]] const bool fn##Built = ::vantrel::bench::noteBuilt(#fn);                      \
    BENCHMARK(fn)->Apply([](auto *b) { ::vantrel::bench::configure(b, repetitions); })

// Seconds since `start`, for SetIterationTime.
double secondsSince(std::int64_t startNanoseconds);
std::int64_t nowNanoseconds();

} // namespace vantrel::bench
