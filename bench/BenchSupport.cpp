/*
 * Gives the benchmarks their common tools: the paths of the prepared files, command lines for the
 * programs they time, and loops that run such commands and pass the measured time to the benchmark
 * library. setBenchFiles has to come before workPath and sqliteShell, which read the stored paths.
 * Commands are single strings run by runCommandMs through /bin/sh; its negative result marks a
 * failure, which the loops turn into a skipped benchmark.
 */
#include "bench/BenchSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VANTREL_PROGRAM
// Without a path from the build, the shell looks the program up in PATH.
#define VANTREL_PROGRAM "vantrel"
#endif

extern char **environ;

namespace vantrel::bench {

namespace {

BenchFiles g_files;

// Built on first use, so names can be noted during static initialisation whatever the order of the
// source files.
std::set<std::string> &builtNames()
{
    static std::set<std::string> names;
    return names;
}

} // namespace

const BenchFiles &benchFiles()
{
    return g_files;
}

void setBenchFiles(const BenchFiles &files)
{
    g_files = files;
}

QString workPath(const QString &name)
{
    return QDir(g_files.dir).filePath(name);
}

// A single quote cannot stand inside single quotes, so each one closes the text, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string shellQuote(const QString &text)
{
    return shellQuote(text.toStdString());
}

std::string sqliteShell(const QString &file)
{
    std::string command = "sqlite3 -batch";
    if (!g_files.collationModule.isEmpty())
        command += " -cmd " + shellQuote(".load " + g_files.collationModule.toStdString());
    command += ' ';
    command += shellQuote(file);
    return command;
}

// The paths are quoted, but the printout name goes in as it stands and must be a plain word to the
// shell.
std::string printCommand(const char *printout, const QString &collection, const QString &out)
{
    return shellQuote(std::string(VANTREL_PROGRAM)) + " --print " + printout + " --pdf " +
           shellQuote(out) + " " + shellQuote(collection);
}

// The steady clock does not jump when the system time is set; its values only mean something as
// differences.
std::int64_t nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double secondsSince(std::int64_t startNanoseconds)
{
    return static_cast<double>(nowNanoseconds() - startNanoseconds) / 1e9;
}

// Wall time including the start of the shell, or -1 when the command could not be started, was
// ended by a signal or left with a status other than 0.
double runCommandMs(const std::string &command)
{
    const char *argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const std::int64_t start = nowNanoseconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    const double ms = static_cast<double>(nowNanoseconds() - start) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return ms;
}

bool copyFile(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::copy_file(from.toStdString(), to.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    // Flushes the copy to disk now, so that writing it back does not fall into the next
    // measurement.
    settleDisk();
    return !ec;
}

void settleDisk()
{
    ::sync();
}

// prepare runs before each timed command and outside its time; an empty command means it failed
// and left the reason in error.
void timeShellCommand(benchmark::State &state,
                      const std::function<std::string(std::string &error)> &prepare)
{
    for (auto _ : state) {
        std::string error;
        const std::string command = prepare(error);
        if (command.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        const double ms = runCommandMs(command);
        if (ms < 0) {
            const std::string message = "failed: " + command;
            state.SkipWithError(message.c_str());
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

// Reports the time of one page: a run of 3000 ms over 100 pages counts as 30 ms. pages must not be
// 0.
void timeCommandPerPage(benchmark::State &state, const std::string &command, int pages,
                        const std::string &setupError)
{
    if (!setupError.empty()) {
        state.SkipWithError(setupError.c_str());
        return;
    }
    for (auto _ : state) {
        const double ms = runCommandMs(command);
        if (ms < 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
        state.SetIterationTime(ms / 1000.0 / pages);
    }
    state.counters["pages"] = pages;
}

// Each repetition is one run of the command, timed by the loops above rather than by the library.
// The environment variable can only lower the count: with 3 set, 10 repetitions become 3 and 2
// stay 2.
void configure(benchmark::internal::Benchmark *b, int repetitions)
{
    // A run on a very large collection asks for fewer (bench/run --million).
    if (const int most = qEnvironmentVariableIntValue("VANTREL_BENCH_REPETITIONS"); most > 0)
        repetitions = std::min(repetitions, most);
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

// Returns true so that the call can initialise a variable and so run at program start.
bool noteBuilt(const char *name)
{
    builtNames().insert(name);
    return true;
}

bool isBuilt(const std::string &name)
{
    return builtNames().count(name) > 0;
}

} // namespace vantrel::bench
