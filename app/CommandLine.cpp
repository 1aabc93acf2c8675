#include "app/CommandLine.h"

#include "app/PrintCommand.h"
#include "data/CsvConversion.h"
#include "platform/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vantrel {

namespace {

const char kHelp[] =
    "Usage: vantrel [--replace] --to-csv FILE.vtl... [--from-csv FILE.csv...]\n"
    "       vantrel --rebuild-keys FILE.vtl...\n"
    "Without options, vantrel starts its main window.\n"
    "\n"
    "  --to-csv FILE...    convert each collection to a comma-delimited file beside it\n"
    "                      (List.vtl gives List.CSV)\n"
    "  --from-csv FILE...  convert each comma-delimited file to a new collection beside it\n"
    "                      (List.csv gives List.VTL)\n"
    "  --rebuild-keys FILE...  build every key (sort order) of each collection afresh from\n"
    "                      its records: the repair for \"Key File Must Be Rebuilt\"\n"
    "  --replace           replace a target that exists (otherwise it is kept and the\n"
    "                      conversion is refused)\n"
    "  -h, --help          show this help\n"
    "\n"
    "Exit status: 0 when every conversion succeeded, 1 otherwise; errors go to standard error.\n";

enum class Direction { ToCsv, FromCsv, RebuildKeys };

struct Job {
    Direction direction;
    QString source;
};

bool isOurs(const char *arg)
{
    for (const char *name : {"--to-csv", "--from-csv", "--rebuild-keys"}) {
        const std::size_t n = std::strlen(name);
        if (std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '='))
            return true;
    }
    for (const char *name : {"--replace", "--help", "-h"}) {
        if (std::strcmp(arg, name) == 0)
            return true;
    }
    return false;
}

void printError(const QString &text)
{
    std::fprintf(stderr, "vantrel: %s\n", text.toLocal8Bit().constData());
}

int usageError(const QString &text)
{
    printError(text);
    std::fputs("Try 'vantrel --help'.\n", stderr);
    return 1;
}

// The keys built afresh, as the checked open would after its question; the file is left
// closed. A lock left by a program that is gone is taken over as that open does.
bool rebuildKeys(const QString &path)
{
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    file.sendDriverOption(QStringLiteral("Recover=10"));
    const QString name = QDir::toNativeSeparators(path);
    if (file.buildKeys() == StoreCode::NoError) {
        std::printf("%s: keys rebuilt\n", name.toLocal8Bit().constData());
        return true;
    }
    const StoreError &e = file.error();
    QString text = QStringLiteral("Error: ") + e.text;
    if (e.code == StoreCode::FileSystemError && !e.fileText.isEmpty())
        text += QStringLiteral(" (%1)").arg(e.fileText);
    if (!e.detail.isEmpty())
        text += QLatin1Char('\n') + e.detail;
    printError(name + QStringLiteral(": ") + text);
    return false;
}

bool runJob(const Job &job, bool replace)
{
    if (job.direction == Direction::RebuildKeys)
        return rebuildKeys(job.source);
    const QString target = job.direction == Direction::ToCsv ? csvTargetName(job.source)
                                                             : collectionTargetName(job.source);
    ConversionOptions options;
    options.replaceExisting = replace;
    const ConversionResult result = job.direction == Direction::ToCsv
                                        ? convertToCsv(job.source, target, options)
                                        : convertFromCsv(job.source, target, options);
    const QString source = QDir::toNativeSeparators(job.source);
    switch (result.outcome) {
    case ConversionResult::Outcome::Done:
        std::printf("%s -> %s: %lld records\n", source.toLocal8Bit().constData(),
                    QDir::toNativeSeparators(target).toLocal8Bit().constData(),
                    static_cast<long long>(result.records));
        return true;
    case ConversionResult::Outcome::TargetExists:
        printError(result.message() + QStringLiteral(" Use --replace to replace it."));
        return false;
    case ConversionResult::Outcome::SameFile:
        printError(result.message());
        return false;
    case ConversionResult::Outcome::Failed:
        printError(QDir::toNativeSeparators(result.failedFile()) + QStringLiteral(": ") +
                   result.message());
        return false;
    }
    return false;
}

} // namespace

std::optional<int> runCommandLine(int argc, char **argv)
{
    if (const std::optional<int> printed = runPrintCommand(argc, argv))
        return printed;
    bool any = false;
    for (int i = 1; i < argc && !any; ++i)
        any = isOurs(argv[i]);
    if (!any)
        return std::nullopt;

    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    std::vector<Job> jobs;
    std::optional<Direction> current;
    bool replace = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == QLatin1String("--replace")) {
            replace = true;
            continue;
        }
        const bool toCsv = arg.startsWith(QLatin1String("--to-csv"));
        const bool fromCsv = arg.startsWith(QLatin1String("--from-csv"));
        const bool rebuild = arg.startsWith(QLatin1String("--rebuild-keys"));
        if ((toCsv || fromCsv || rebuild) && isOurs(arg.toLocal8Bit().constData())) {
            current = toCsv ? Direction::ToCsv : fromCsv ? Direction::FromCsv : Direction::RebuildKeys;
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                jobs.push_back({*current, arg.mid(eq + 1)});
            } else if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
                return usageError(arg + QStringLiteral(" needs a file name"));
            }
            continue;
        }
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        if (!current)
            return usageError(
                QStringLiteral("'%1': say --to-csv, --from-csv or --rebuild-keys first").arg(arg));
        jobs.push_back({*current, arg});
    }
    if (jobs.empty())
        return usageError(QStringLiteral("nothing to convert"));

    bool allDone = true;
    for (const Job &job : jobs) {
        if (job.source.isEmpty()) {
            printError(QStringLiteral("empty file name"));
            allDone = false;
            continue;
        }
        allDone = runJob(job, replace) && allDone;
    }
    return allDone ? 0 : 1;
}

} // namespace vantrel
