/*
 * Runs one spreadsheet export or import from the command line, without a window.
 * runSpreadsheetCommand scans the raw arguments first, so that a start without either spreadsheet
 * option creates no application object here; only then are the arguments parsed into a
 * SheetRequest and the captions loaded, which both directions use. An import previews the sheet,
 * lets the request override part of what the preview settled, and then reads it, while an export
 * goes straight to the conversion. A conversion that was carried through or failed ends in report,
 * which turns its outcome into the exit status; earlier refusals end in fail.
 */
#include "app/SpreadsheetCommand.h"

#include "data/session/SpreadsheetExport.h"
#include "data/services/SpreadsheetImport.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace vantrel {

namespace {

// Returns the exit status 1 so that a caller can print and leave in one statement; callers that
// only want the line on standard error drop the result.
int fail(const QString &text)
{
    std::fprintf(stderr, "vantrel: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// An empty text means the option was not given; the default is then chosen where the value is
// used, such as a target name derived from the source.
struct SheetRequest {
    bool toSheet = false;
    QString source;
    QString out;
    QString map;
    QString encoding;
    QString dateOrder;
    bool replace = false;
    bool skipUnreadable = false;
};

// Empty when the arguments read; else what is wrong.
QString parse(const QStringList &args, SheetRequest &request)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Only the first '=' separates name and value, so "--map=Title=1,Supplier=3" gives the
        // name "--map" and leaves "Title=1,Supplier=3" whole.
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        if (arg == QLatin1String("--replace")) {
            request.replace = true;
            continue;
        }
        if (arg == QLatin1String("--skip-unreadable")) {
            request.skipUnreadable = true;
            continue;
        }
        QString *slot = nullptr;
        if (name == QLatin1String("--to-spreadsheet") ||
            name == QLatin1String("--from-spreadsheet")) {
            // Both directions share this one slot, so an export and an import in the same call are
            // refused just like two files.
            if (!request.source.isEmpty())
                return QStringLiteral("one spreadsheet at a time");
            request.toSheet = name == QLatin1String("--to-spreadsheet");
            slot = &request.source;
        } else if (name == QLatin1String("--out")) {
            slot = &request.out;
        } else if (name == QLatin1String("--map")) {
            slot = &request.map;
        } else if (name == QLatin1String("--encoding")) {
            slot = &request.encoding;
        } else if (name == QLatin1String("--date-order")) {
            slot = &request.dateOrder;
        } else {
            return arg.startsWith(QLatin1Char('-'))
                       ? QStringLiteral("unknown option '%1'").arg(arg)
                       : QStringLiteral("'%1': one spreadsheet at a time").arg(arg);
        }
        // The value is either joined with '=' or the next argument. A next argument that starts
        // with "--" is not taken, so "--out --replace" complains about --out instead of writing to
        // a file called "--replace"; such a name can still be given as "--out=--replace".
        if (name.size() < arg.size())
            *slot = arg.mid(name.size() + 1);
        else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
            *slot = args[++i];
        // Also reached by a joined but empty value such as "--out=".
        if (slot->isEmpty())
            return name + QStringLiteral(" needs a value");
    }
    if (request.source.isEmpty())
        return QStringLiteral("--to-spreadsheet or --from-spreadsheet needs a file");
    // These options only shape how a sheet is read; with an export they are refused rather than
    // silently ignored.
    if (request.toSheet && (!request.map.isEmpty() || !request.dateOrder.isEmpty() ||
                            request.skipUnreadable || !request.encoding.isEmpty()))
        return QStringLiteral("--map, --date-order, --encoding and --skip-unreadable go with "
                              "--from-spreadsheet");
    return {};
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

int report(const ConversionResult &result, const char *what)
{
    switch (result.outcome) {
    case ConversionResult::Outcome::Done:
        std::printf("%s -> %s: %lld %s\n", native(result.source).toLocal8Bit().constData(),
                    native(result.target).toLocal8Bit().constData(),
                    static_cast<long long>(result.records), what);
        return 0;
    case ConversionResult::Outcome::TargetExists:
        return fail(result.message() + QStringLiteral(" Use --replace to replace it."));
    case ConversionResult::Outcome::Failed:
        return fail(native(result.failedFile()) + QStringLiteral(": ") + result.message());
    // The remaining outcomes have nothing to add to their message, but still count as not written
    // and give status 1.
    default:
        return fail(result.message());
    }
}

int exportSheet(const SheetRequest &request, const FieldCaptions &captions)
{
    const QString target =
        request.out.isEmpty() ? sheet::spreadsheetTargetName(request.source) : request.out;
    ConversionOptions options;
    options.replaceExisting = request.replace;
    return report(sheet::exportSheet(request.source, target, captions, options), "entries");
}

int importSheet(const SheetRequest &request, const FieldCaptions &captions)
{
    csv::Encoding encoding = csv::Encoding::Automatic;
    // Without --encoding the preview is asked to work with Automatic; an unknown name stops here,
    // before the sheet is looked at.
    if (!request.encoding.isEmpty() && !csv::parseEncoding(request.encoding, encoding))
        return fail(QStringLiteral("unknown encoding '%1' (say utf-8 or windows-1252)")
                        .arg(request.encoding));
    const sheet::SheetPreview preview = sheet::previewSheet(request.source, encoding, captions);
    if (!preview.refusal.isEmpty())
        return fail(preview.refusal);
    if (preview.error.code != 0)
        return fail(native(request.source) + QStringLiteral(": Error: ") + preview.error.text);
    // The preview's settings are the starting point: only the column map and the date order can be
    // replaced below, the rest goes into the import as the preview found it.
    sheet::ImportSettings settings = preview.settings;
    // A given map takes the place of the one from the preview. Without it the sheet needs a
    // heading row, since nothing else says which column holds what.
    if (!request.map.isEmpty()) {
        QString wrong;
        settings.map = sheet::parseColumnMap(request.map, captions, wrong, preview.columnCount);
        if (!wrong.isEmpty())
            return fail(QStringLiteral("--map: ") + wrong);
    } else if (!settings.headingRow) {
        return fail(QStringLiteral("%1 has no heading row naming its columns; say which column "
                                   "holds what with --map \"%2=1,%3=2,...\"")
                        .arg(native(request.source), captions.caption(1), captions.caption(3)));
    }
    if (request.dateOrder == QLatin1String("dmy")) {
        settings.dateOrder = sheet::DateOrder::DayFirst;
    } else if (request.dateOrder == QLatin1String("mdy")) {
        settings.dateOrder = sheet::DateOrder::MonthFirst;
    } else if (!request.dateOrder.isEmpty()) {
        // An ambiguous order is only a warning: the import goes on with the preview's setting. For
        // 3/4/2024 that means March 4, where dmy would give 3 April.
        return fail(QStringLiteral("--date-order wants mdy or dmy"));
    } else if (preview.dateOrderAmbiguous()) {
        std::fputs("vantrel: dates such as 3/4/2024 read either way and were read month "
                   "first; --date-order dmy reads them day first\n",
                   stderr);
    }

    const QString target =
        request.out.isEmpty() ? collectionTargetName(request.source) : request.out;
    ConversionOptions options;
    options.replaceExisting = request.replace;
    // The callback lists the values that could not be read and answers whether to go on without
    // them. The calls to fail in it only print; the exit status is settled after importSheet
    // returns.
    const sheet::SheetImportResult result = sheet::importSheet(
        request.source, target, settings, captions, options,
        [&](const sheet::SheetImportResult &checked) {
            for (const sheet::ValueProblem &problem : checked.problems)
                fail(native(request.source) + QStringLiteral(": ") + problem.describe());
            // The list may hold fewer problems than were counted: with 120 counted and 100 listed,
            // the last line says "and 20 more".
            if (checked.problemCount > static_cast<std::int64_t>(checked.problems.size()))
                fail(QStringLiteral("and %1 more")
                         .arg(checked.problemCount -
                              static_cast<std::int64_t>(checked.problems.size())));
            return request.skipUnreadable;
        });
    if (result.cancelled)
        return fail(QStringLiteral("nothing was imported; --skip-unreadable imports the rest "
                                   "without these values"));
    if (!result.refusal.isEmpty())
        return fail(result.refusal);
    return report(result.conversion, "entries");
}

} // namespace

std::optional<int> runSpreadsheetCommand(int argc, char **argv)
{
    bool asked = false;
    for (int i = 1; i < argc && !asked; ++i)
        for (const char *option : {"--to-spreadsheet", "--from-spreadsheet"}) {
            // The option must end or be followed by '=' right after its name, so a longer word
            // that merely begins like it does not count. Reading argv[i][n] stays within the
            // argument because the n characters before it have just matched.
            const std::size_t n = std::strlen(option);
            asked = asked || (std::strncmp(argv[i], option, n) == 0 &&
                              (argv[i][n] == '\0' || argv[i][n] == '='));
        }
    if (!asked)
        return std::nullopt;

    QCoreApplication app(argc, argv);
    SheetRequest request;
    if (const QString wrong = parse(QCoreApplication::arguments(), request); !wrong.isEmpty()) {
        fail(wrong);
        std::fputs("Try 'vantrel --help'.\n", stderr);
        return 1;
    }
    FieldCaptions captions;
    captions.load();
    return request.toSheet ? exportSheet(request, captions) : importSheet(request, captions);
}

} // namespace vantrel
