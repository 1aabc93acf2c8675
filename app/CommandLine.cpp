/*
 * Decides whether the program works from the command line or opens its window, and does the
 * conversions and key rebuilds itself. One option table drives recognition, parsing and the help
 * text. runCommandLine first offers the arguments to the print and spreadsheet commands, then
 * looks for an option from the table. If there is one, parse fills an Arguments, and its files
 * become jobs that run one after another. If there is none, windowStart checks what is left once
 * the toolkit's options are taken out, and an empty result lets the window start.
 */
#include "app/CommandLine.h"

#include "app/PrintCommand.h"
#include "app/SpreadsheetCommand.h"
#include "data/services/CsvConversion.h"
#include "platform/store/RecordStore.h"
#include "reports/Printouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vantrel {

namespace {

// Every option of the command line, as --help lists it. An option with a value takes the
// next argument (or "=value"); an option with files takes the file names after it.
struct OptionSpec {
    // Written with its dashes. This text is also the key in Arguments::values and what callers
    // pass to has(), so renaming an option means changing those places too.
    const char *name;
    const char *alias; // a short name, or nullptr
    const char *value; // what follows it in --help; nullptr for a switch
    bool files;        // the file names that follow belong to it
    // Split at each '\n' by printHelp, which indents every piece to the help column; the breaks
    // here are the breaks on screen.
    const char *help;
};

// The order of the rows is the order in --help. A new row is at once accepted by parse and,
// through isOurs, keeps the window from starting, so runCommandLine must also have something to do
// with it.
constexpr OptionSpec kOptions[] = {
    {"--to-csv", nullptr, "FILE.vtl...", true,
     "convert each collection to a comma-delimited file beside it\n"
     "(List.vtl gives List.CSV)"},
    {"--from-csv", nullptr, "FILE.csv...", true,
     "convert each comma-delimited file to a new collection beside it\n"
     "(List.csv gives List.VTL)"},
    {"--to-spreadsheet", nullptr, "FILE.vtl", false,
     "write the live entries for a spreadsheet: a heading row, dates\n"
     "as yyyy-mm-dd, UTF-8 (List.vtl gives List.csv)"},
    {"--from-spreadsheet", nullptr, "IN.csv", false,
     "make a new collection of a spreadsheet's rows (IN.VTL beside\n"
     "it); columns matched by their headings or by --map"},
    {"--out", nullptr, "FILE", false,
     "with a spreadsheet: the file to write instead (a name ending\n"
     "in .xlsx gets an Excel workbook)"},
    {"--map", nullptr, "\"FIELD=N,...\"", false,
     "with --from-spreadsheet: the column (from 1) of each field,\n"
     "e.g. \"Title=1,Supplier=3\""},
    {"--date-order", nullptr, "mdy|dmy", false,
     "with --from-spreadsheet: month or day first in dates such as\n"
     "3/4/2024 (month first unless the sheet shows otherwise)"},
    {"--skip-unreadable", nullptr, nullptr, false,
     "with --from-spreadsheet: import without the values that cannot\n"
     "be read (they are listed; otherwise nothing is imported)"},
    {"--rebuild-keys", nullptr, "FILE.vtl...", true,
     "build every key (sort order) of each collection afresh from its\n"
     "records: the repair for \"Key File Must Be Rebuilt\"; list texts\n"
     "left blank are made from title and supplier"},
    {"--print", nullptr, "NAME", false,
     "print a printout (NAME: one of those listed below) of\n"
     "COLLECTION.vtl without the window; needs --pdf or --printer"},
    {"--pages", nullptr, "FROM-TO", false, "with --print: only these pages, e.g. 3-4"},
    {"--fields", nullptr, "LIST", false,
     "with --print CUSTOMREPORT2: the lines to print, by caption slot\n"
     "(1 to 18) and notes, system; e.g. 1,3,8,notes (default 1)"},
    {"--sort", nullptr, "CAPTION", false,
     "with --print CUSTOMREPORT2: the field to sort by, by its caption"},
    {"--from", nullptr, "LOW", false,
     "with --print CUSTOMREPORT2 --sort: the lowest value to print\n"
     "(dates as yyyy/mm/dd); none: no lower limit"},
    {"--to", nullptr, "HIGH", false, "likewise the highest; none: no upper limit"},
    {"--pdf", nullptr, "OUT.pdf", false, "with --print: write the pages to this PDF"},
    {"--printer", nullptr, nullptr, false, "with --print: send the pages to the default printer"},
    {"--start", nullptr, "N", false,
     "with --print of labels: the first entry takes label N of the\n"
     "first sheet (its labels before N are used already)"},
    {"--outlines", nullptr, nullptr, false,
     "with --print of labels: outline every label, for a trial on\n"
     "plain paper held over the sheet"},
    {"--offset", nullptr, "X,Y", false,
     "with --print of labels: move the pages X and Y thousandths of an\n"
     "inch right and down (a PDF is exact unless told; the printer\n"
     "takes the offset of the settings file unless told)"},
    {"--encoding", nullptr, "ENC", false,
     "character set of the comma-delimited files: windows-1252 or utf-8.\n"
     "Export writes windows-1252 unless told; utf-8 starts with a\n"
     "byte-order mark. Import reads a file with a mark as utf-8, any\n"
     "other as windows-1252 unless told"},
    {"--replace", nullptr, nullptr, false,
     "replace a target that exists (otherwise it is kept and the\n"
     "conversion is refused)"},
    {"--version", nullptr, nullptr, false, "show the program's version"},
    {"--help", "-h", nullptr, false, "show this help"},
};

// Written with fputs and not as a printf format, so a percent sign would need no doubling here.
const char kUsage[] = "Usage: vantrel [COLLECTION.vtl]\n"
                      "   or: vantrel [--replace] [--encoding ENC] --to-csv FILE.vtl...\n"
                      "   or: vantrel [--replace] [--encoding ENC] --from-csv FILE.csv...\n"
                      "   or: vantrel --rebuild-keys FILE.vtl...\n"
                      "   or: vantrel [--replace] --to-spreadsheet FILE.vtl [--out OUT.csv]\n"
                      "   or: vantrel [--replace] --from-spreadsheet IN.csv\n"
                      "               [--map \"FIELD=N,...\"] [--out OUT.VTL]\n"
                      "   or: vantrel --print NAME [--pages FROM-TO] --pdf OUT.pdf|--printer\n"
                      "               COLLECTION.vtl\n"
                      "   or: vantrel --print LABELS [--start N] [--outlines] [--pages A-B]\n"
                      "               [--offset X,Y] --pdf OUT.pdf|--printer COLLECTION.vtl\n"
                      "   or: vantrel --print CUSTOMREPORT2 --fields 1,3,8,notes,system --sort CAPTION\n"
                      "               [--from LOW] [--to HIGH] --pdf OUT.pdf COLLECTION.vtl\n"
                      "Keeps the inventory of a software collection.\n"
                      "\n"
                      "With COLLECTION.vtl the window opens that collection and makes it the\n"
                      "current one; without it, the collection used last. The conversions need\n"
                      "no display.\n"
                      "\n"
                      "Options:\n";

// The functions here produce only 0 and 1 themselves; another status can come back only from the
// print or spreadsheet command, which runCommandLine passes on unchanged. The leading newline sets
// this block off from the printout names before it.
const char kExitStatus[] = "\n"
                           "Exit status:\n"
                           "  0  every conversion or repair succeeded, the printout was made\n"
                           "     (or the window was closed)\n"
                           "  1  a conversion, repair or printout failed (a record of it could\n"
                           "     not be read) or the arguments were wrong; the reason is on\n"
                           "     standard error\n"
                           "  2  --print: no entry belongs in the printout (nothing printed)\n";

// Finds the table row for an argument, or nullptr if it is no option of ours. The row lives in the
// constant table, so the pointer may be kept, as Arguments does.
const OptionSpec *findOption(const QString &arg)
{
    // Only the part before the first '=' is compared with the long name, so "--encoding=utf-8"
    // finds --encoding. The alias is compared with the whole argument: "-h" matches, "-h=1" does
    // not.
    const QString name = arg.section(QLatin1Char('='), 0, 0);
    for (const OptionSpec &option : kOptions) {
        if (name == QLatin1String(option.name) ||
            (option.alias && arg == QLatin1String(option.alias)))
            return &option;
    }
    return nullptr;
}

// Works on the raw argument because runCommandLine asks before there is an application object to
// supply decoded ones.
bool isOurs(const char *arg)
{
    return findOption(QString::fromLocal8Bit(arg)) != nullptr;
}

void printHelp()
{
    std::fputs(kUsage, stdout);
    for (const OptionSpec &option : kOptions) {
        QString head = QStringLiteral("  ");
        if (option.alias)
            head += QLatin1String(option.alias) + QStringLiteral(", ");
        head += QLatin1String(option.name);
        if (option.value)
            head += QLatin1Char(' ') + QLatin1String(option.value);
        const QStringList lines = QString::fromLatin1(option.help).split(QLatin1Char('\n'));
        // Column where the help texts start. A head of up to 24 characters shares its line with
        // the text and leaves at least two spaces: "  --from-csv FILE.csv..." is exactly 24.
        constexpr int kHelpColumn = 26;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = i == 0 ? head : QString();
            // A longer head gets a line to itself, and the text starts on the next one. "
            // --to-spreadsheet FILE.vtl" has 27 characters, so it is printed alone; clearing the
            // line then makes the padding below a full blank column.
            if (line.size() >= kHelpColumn - 1) {
                std::printf("%s\n", line.toLocal8Bit().constData());
                line.clear();
            }
            std::printf("%s%s\n", line.leftJustified(kHelpColumn).toLocal8Bit().constData(),
                        lines[i].toLocal8Bit().constData());
        }
    }
    // Every printout by the name --print takes, as many to a line as fit 72 columns.
    std::fputs("\nPrintouts:\n", stdout);
    QString line;
    for (const QString &name : reports::printoutNames()) {
        // The 1 is the space before the name; the line's two-space indent is already in its size.
        // The test for an empty line lets a name too long for 72 columns still be printed, alone,
        // without an empty line before it.
        if (!line.isEmpty() && line.size() + 1 + name.size() > 72) {
            std::printf("%s\n", qPrintable(line));
            line.clear();
        }
        line += (line.isEmpty() ? QStringLiteral("  ") : QStringLiteral(" ")) + name;
    }
    // The loop prints a line only when the next name does not fit, so the last one is still
    // waiting here.
    std::printf("%s\n", qPrintable(line));
    std::fputs(kExitStatus, stdout);
}

void printError(const QString &text)
{
    // The text is passed as an argument and not as the format, so a '%' in a file name prints as
    // it is.
    std::fprintf(stderr, "vantrel: %s\n", text.toLocal8Bit().constData());
}

// Returns the exit status for wrong arguments, so a caller can report and leave in one return
// statement.
int usageError(const QString &text)
{
    printError(text);
    std::fputs("Try 'vantrel --help'.\n", stderr);
    return 1;
}

// The arguments sorted out by the option table.
struct Arguments {
    struct File {
        // Points into kOptions, like the entries of given; nothing here owns a row.
        const OptionSpec *option; // the option with files it follows
        QString path;
    };
    std::vector<const OptionSpec *> given; // options in the order given
    // Keyed by the long name with its dashes. An option given twice keeps its last value, since
    // insert replaces the earlier one.
    QHash<QString, QString> values;        // an option with a value: its value
    std::vector<File> files;
    QStringList positional; // file names before any option with files

    // Compares the text of the long name, so "-h" on the command line is found by asking for
    // "--help".
    bool has(const char *name) const
    {
        for (const OptionSpec *option : given)
            if (std::strcmp(option->name, name) == 0)
                return true;
        return false;
    }
    QStringList filesOf(const char *name) const
    {
        QStringList paths;
        for (const File &file : files)
            if (std::strcmp(file.option->name, name) == 0)
                paths << file.path;
        return paths;
    }
};

// False (with the reason on standard error) when the arguments do not fit the table.
bool parse(const QStringList &args, Arguments &parsed, int &status)
{
    // The latest option with files. It stays in force across switches and options with values, so
    // in "--to-csv A.vtl --replace B.vtl" both files belong to --to-csv.
    const OptionSpec *takingFiles = nullptr;
    // Starts at 1 because args[0] is the program's name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const OptionSpec *option = findOption(arg);
        if (!option) {
            // A lone "-" is too short to be an option and counts as a file name. An empty argument
            // gets through as well; runConversions reports it when it reaches the job.
            if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
                status = usageError(QStringLiteral("unknown option '%1'").arg(arg));
                return false;
            }
            if (takingFiles)
                parsed.files.push_back({takingFiles, arg});
            else
                parsed.positional << arg;
            continue;
        }
        parsed.given.push_back(option);
        // The first '=' separates the value, so later ones stay part of it:
        // "--map=Title=1,Supplier=3" yields "Title=1,Supplier=3".
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq >= 0 && !option->files && !option->value) {
            // "--replace=no" must not replace.
            status = usageError(QLatin1String(option->name) + QStringLiteral(" takes no value"));
            return false;
        }
        // An attached "=FILE" is taken at once. Otherwise the next argument is only looked at, not
        // consumed: the following turn of the loop files it under takingFiles. The first file must
        // come directly after the option, so "--to-csv --replace A.vtl" is refused.
        if (option->files) {
            takingFiles = option;
            if (eq >= 0)
                parsed.files.push_back({option, arg.mid(eq + 1)});
            else if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
                status = usageError(arg + QStringLiteral(" needs a file name"));
                return false;
            }
        } else if (option->value) {
            // The next argument is the value, unless it is an option of its own: then the
            // value was left out ("--encoding --to-csv List.vtl").
            if (eq < 0 && (i + 1 >= args.size() || findOption(args[i + 1]))) {
                status = usageError(QLatin1String(option->name) +
                                    QStringLiteral(" needs a value (%1)").arg(option->value));
                return false;
            }
            // With no '=', the increment steps over the value so that the loop does not read it
            // again as a file name.
            parsed.values.insert(QLatin1String(option->name),
                                 eq >= 0 ? arg.mid(eq + 1) : args[++i]);
        }
    }
    return true;
}

// The options the application object takes for itself ("-platform offscreen", also spelt
// with two dashes): the window's arguments once it has taken them. Said here so that the
// rest can be judged before there is an application object, which needs a display.
QStringList withoutToolkitOptions(int argc, char **argv)
{
    // Names stand without dashes, since the loop strips one or two before it compares. Each takes
    // a value, either attached with '=' or as the next argument.
    static const char *const withValue[] = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qmljsdebugger",
                                            "qwindowgeometry",
                                            "qwindowicon",
                                            "qwindowtitle",
                                            "session",
                                            "display",
                                            "geometry",
                                            "style",
                                            "stylesheet",
                                            "name",
                                            "title",
                                            "visual",
                                            "ncols",
                                            "cmap",
                                            "im",
                                            "inputstyle"};
    static const char *const switches[] = {"reverse", "widgetcount", "nograb",
                                           "dograb",  "sync",        "testability"};
    // Takes the array by reference, which keeps its length for the loop; the two lists differ in
    // size.
    auto among = [](const QString &name, const auto &names) {
        for (const char *n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    QStringList kept;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The program's name is kept at index 0 because parse skips the first entry. Options of
        // our own table are kept too, even if the toolkit has one of the same name.
        if (i > 0 && arg.startsWith(QLatin1Char('-')) && !findOption(arg)) {
            QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
            const bool valueAttached = name.contains(QLatin1Char('='));
            name = name.section(QLatin1Char('='), 0, 0);
            if (among(name, switches))
                continue;
            if (among(name, withValue)) {
                // A detached value is dropped with its option: "vantrel -platform offscreen
                // List.vtl" leaves "vantrel" and "List.vtl". Without this step "offscreen" would
                // count as a second collection and windowStart would refuse the start. With
                // "-platform=offscreen" there is nothing more to skip.
                if (!valueAttached)
                    ++i;
                continue;
            }
        }
        // An option on neither list stays in, so that parse can report it as unknown.
        kept << arg;
    }
    return kept;
}

// What is done with one file. RebuildKeys works on the file in place and has no target, unlike the
// two conversions.
enum class Direction { ToCsv, FromCsv, RebuildKeys };

struct Job {
    Direction direction;
    QString source;
};

// The keys built afresh, as the checked open would after its question; the file is left
// closed. A lock left by a program that is gone is taken over as that open does.
bool rebuildKeys(const QString &path)
{
    // Declared before the file that is constructed on it, so it is destroyed after that file.
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    const QString name = QDir::toNativeSeparators(path);
    // The option must be accepted before the keys are built; if it is refused, buildKeys is not
    // called. Either failure leaves its reason in file.error(), which the code below reads.
    if (file.sendDriverOption(QStringLiteral("Recover=10")) == StoreCode::NoError &&
        file.buildKeys() == StoreCode::NoError) {
        std::printf("%s: keys rebuilt\n", name.toLocal8Bit().constData());
        return true;
    }
    const StoreError &e = file.error();
    QString text = QStringLiteral("Error: ") + e.text;
    // The file system's own text is added only for errors of that kind, and any detail follows on
    // a line of its own.
    if (e.code == StoreCode::FileSystemError && !e.fileText.isEmpty())
        text += QStringLiteral(" (%1)").arg(e.fileText);
    if (!e.detail.isEmpty())
        text += QLatin1Char('\n') + e.detail;
    printError(name + QStringLiteral(": ") + text);
    return false;
}

// Runs one job and reports its outcome: success on standard output, failure on standard error. The
// result only says whether it succeeded, and runConversions turns that into the exit status.
bool runJob(const Job &job, const ConversionOptions &options)
{
    // Leaves before a target name is worked out, and without the options: --replace and --encoding
    // have no effect on a rebuild. Below this line, whatever is not ToCsv is FromCsv.
    if (job.direction == Direction::RebuildKeys)
        return rebuildKeys(job.source);
    const QString target = job.direction == Direction::ToCsv ? csvTargetName(job.source)
                                                             : collectionTargetName(job.source);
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
        // The one outcome the user can get past with an option, so the message names it.
        printError(result.message() + QStringLiteral(" Use --replace to replace it."));
        return false;
    case ConversionResult::Outcome::SameFile:
        printError(result.message());
        return false;
    case ConversionResult::Outcome::Failed:
        // The name comes from the result and not from the job, since the file that failed need not
        // be the source.
        printError(QDir::toNativeSeparators(result.failedFile()) + QStringLiteral(": ") +
                   result.message());
        return false;
    case ConversionResult::Outcome::Unencodable:
        printError(source + QStringLiteral(": ") + result.message());
        return false;
    }
    return false;
}

// --to-csv, --from-csv and --rebuild-keys, in the order the files were given.
int runConversions(const Arguments &args)
{
    // Without --encoding the encoding keeps the default of ConversionOptions; parseEncoding is
    // called only if a value was given. One set of options serves all the files of the run.
    ConversionOptions options;
    options.replaceExisting = args.has("--replace");
    if (args.values.contains(QStringLiteral("--encoding")) &&
        !csv::parseEncoding(args.values.value(QStringLiteral("--encoding")), options.encoding))
        return usageError(QStringLiteral("unknown encoding '%1' (say utf-8 or windows-1252)")
                              .arg(args.values.value(QStringLiteral("--encoding"))));
    std::vector<Job> jobs;
    for (const Arguments::File &file : args.files) {
        // Only three rows of the table take files, so what is neither of the first two is
        // --rebuild-keys. A further option with files would be run as a rebuild unless it gets a
        // case here.
        const Direction direction =
            std::strcmp(file.option->name, "--to-csv") == 0     ? Direction::ToCsv
            : std::strcmp(file.option->name, "--from-csv") == 0 ? Direction::FromCsv
                                                                : Direction::RebuildKeys;
        jobs.push_back({direction, file.path});
    }
    if (jobs.empty())
        return usageError(QStringLiteral("nothing to convert"));

    bool allDone = true;
    for (const Job &job : jobs) {
        // Comes from an argument such as "--to-csv=" or "". It fails the run but does not stop the
        // other files.
        if (job.source.isEmpty()) {
            printError(QStringLiteral("empty file name"));
            allDone = false;
            continue;
        }
        // runJob stands on the left of && so that it runs for every file. The other way round, the
        // first failure would keep all later files from being converted.
        allDone = runJob(job, options) && allDone;
    }
    return allDone ? 0 : 1;
}

} // namespace

std::optional<int> runCommandLine(int argc, char **argv)
{
    // Both commands get the raw arguments before the table is consulted, and an empty result means
    // the arguments are not theirs. This must come first: the table lists their options as well,
    // and the checks further down would refuse them.
    if (const std::optional<int> printed = runPrintCommand(argc, argv))
        return printed;
    if (const std::optional<int> sheet = runSpreadsheetCommand(argc, argv))
        return sheet;
    bool any = false;
    for (int i = 1; i < argc && !any; ++i)
        any = isOurs(argv[i]);
    if (!any) {
        // For the window: a wrong argument is said before anything needs a display.
        if (const WindowStart start = windowStart(withoutToolkitOptions(argc, argv));
            start.exitStatus)
            return start.exitStatus;
        return std::nullopt;
    }

    // Created only after the window's case has returned, so this object is never in the way of the
    // window's own. QCoreApplication::arguments() below needs it to exist.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    Arguments args;
    int status = 0;
    if (!parse(QCoreApplication::arguments(), args, status))
        return status;
    // Comes after parse and before the checks on combinations: "--help --pdf x.pdf" shows the
    // help, while "--help --bogus" is still an error.
    if (args.has("--help")) {
        printHelp();
        return 0;
    }
    if (args.has("--version")) {
        std::printf("vantrel %s\n", VANTREL_VERSION);
        return 0;
    }
    // --print takes these before this table is read: here they stand without it.
    for (const char *printOnly : {"--pages", "--pdf", "--printer", "--fields", "--sort", "--from", "--to"})
        if (args.has(printOnly))
            return usageError(QStringLiteral("%1 goes with --print NAME").arg(printOnly));
    // The same holds for the spreadsheet command: its options get this far only when that command
    // did not take the arguments.
    for (const char *sheetOnly : {"--out", "--map", "--date-order", "--skip-unreadable"})
        if (args.has(sheetOnly))
            return usageError(QStringLiteral("%1 goes with a spreadsheet option").arg(sheetOnly));
    // A file name counts only after an option that takes files. "A.vtl --to-csv B.vtl" is refused
    // as a whole, before B.vtl is touched.
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("'%1': say --to-csv, --from-csv or --rebuild-keys first")
                              .arg(args.positional.constFirst()));
    if (!args.files.empty())
        return runConversions(args);
    // Reached when the options ask for no work of their own, as with "--replace" alone.
    return usageError(QStringLiteral("nothing to convert"));
}

// Uses the same parse as the conversions, so a wrong option gets the same message here. On an
// error the collection stays empty and the status is set.
WindowStart windowStart(const QStringList &arguments)
{
    WindowStart start;
    Arguments args;
    int status = 0;
    if (!parse(arguments, args, status)) {
        start.exitStatus = status;
        return start;
    }
    if (args.positional.size() > 1) {
        start.exitStatus = usageError(QStringLiteral("one collection at a time"));
        return start;
    }
    // Made absolute against the directory the program was started in, so the path holds even if
    // the current directory changes later. From /data/old, "../List.vtl" becomes "/data/List.vtl";
    // a path that is already absolute is only tidied.
    if (!args.positional.isEmpty())
        start.collection = QDir::cleanPath(QDir::current().absoluteFilePath(args.positional[0]));
    return start;
}

} // namespace vantrel
