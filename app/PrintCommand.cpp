/*
 * Runs a printout from the command line, with no window shown: it reads the options, opens a
 * collection read-only, draws the chosen report or label sheet and sends its pages to a PDF, the
 * default printer or both. parse turns the arguments into a PrintRequest, customOptions turns the
 * custom report's part of it into a ReportMember, and runPrintCommand checks the rest against the
 * chosen printout before it draws. The order matters: the application object comes before the
 * arguments are read, the captions before the sort field is looked up, and the write target is
 * checked before the collection is opened. Problems go to stderr as text and to the caller as an
 * exit code.
 */
#include "app/PrintCommand.h"

#include "data/services/FieldCaptions.h"
#include "data/services/StandardMessages.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelSettings.h"
#include "platform/store/RecordStore.h"
#include "platform/store/SettingsFile.h"
#include "platform/store/WriteTargets.h"
#include "reports/CustomReport.h"
#include "reports/PagePainter.h"
#include "reports/PageSink.h"
#include "reports/Printouts.h"
#include "reports/gui/PrintStoredPages.h"
#include "reports/gui/RunMessages.h"

#include <QDir>
#include <QGuiApplication>
#include <QPoint>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantrel {

namespace {

// Shown after a fault found by parse; later faults print their own line without it.
const char kPrintHelp[] =
    "Usage: vantrel --print NAME [--pages FROM-TO] --pdf OUT.pdf COLLECTION.vtl\n"
    "       vantrel --print NAME [--pages FROM-TO] --printer COLLECTION.vtl\n"
    "       vantrel --print CUSTOMREPORT2 --fields 1,3,8,notes,system --sort CAPTION\n"
    "               [--from LOW] [--to HIGH] --pdf OUT.pdf COLLECTION.vtl\n"
    "  --printer sends the pages to the default printer.\n"
    "  Labels (e.g. AVERY5160) also take --start N (the first sheet's first free\n"
    "  label), --outlines (every cell outlined) and --offset X,Y (thousandths of\n"
    "  an inch right and down).\n";

// Returns 1, the exit code of a failed command, so that a check can report and leave in one
// statement. The text is converted to the local 8-bit encoding because stderr takes bytes.
int fail(const QString &text)
{
    std::fprintf(stderr, "vantrel: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// What parse read from the arguments, before anything is known of the printout or the collection.
// The optional members tell an option that was not given from one given with a blank or default
// value: --start 1 on a report is refused, while no --start is fine.
struct PrintRequest {
    QString name;
    QString pdf;
    QString collection;
    int from = -1;
    int to = -1;
    bool printer = false; // to the default printer
    // Labels and cards.
    std::optional<int> start;
    bool outlines = false;
    std::optional<QPoint> offset;
    // The custom report's options, as given.
    std::optional<QString> fields;
    std::optional<QString> sort;
    std::optional<QString> low;
    std::optional<QString> high;
};

// These are compared with the whole option name, the part before any '=', and not by prefix as the
// other options are.
const char *const kCustomOptions[] = {"--fields", "--sort", "--from", "--to"};

// Empty when the arguments are complete; else what is wrong.
QString parse(const QStringList &args, PrintRequest &request)
{
    // Starts at 1 to pass over the program's name. The index also moves inside value, which takes
    // the following argument when an option is written in two parts.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--printer")) {
            request.printer = true;
            continue;
        }
        if (arg == QLatin1String("--outlines")) {
            request.outlines = true;
            continue;
        }
        // Accepts both spellings, "--pdf OUT.pdf" and "--pdf=OUT.pdf". The first steps i on, so
        // the loop doesn't read the value again as an argument of its own; arg stays bound to the
        // option itself. An option that is the last argument gives nullopt, which the caller
        // reports as a missing value.
        auto value = [&](const char *option) -> std::optional<QString> {
            if (arg == QLatin1String(option)) {
                if (i + 1 >= args.size())
                    return std::nullopt;
                return args[++i];
            }
            const QString prefix = QLatin1String(option) + QLatin1Char('=');
            if (arg.startsWith(prefix))
                return arg.mid(prefix.size());
            return std::nullopt;
        };
        // The prefix tests let "--pdf=x" through along with "--pdf". They also catch longer names
        // such as "--pdfs", which then match no branch below and end as an unknown option.
        // "--printer" begins with "--print" too, so it has to be handled before this point.
        bool takesValue =
            arg.startsWith(QLatin1String("--print")) || arg.startsWith(QLatin1String("--pdf")) ||
            arg.startsWith(QLatin1String("--pages")) || arg.startsWith(QLatin1String("--start")) ||
            arg.startsWith(QLatin1String("--offset"));
        for (const char *custom : kCustomOptions)
            takesValue = takesValue || arg.section(QLatin1Char('='), 0, 0) == QLatin1String(custom);
        if (takesValue) {
            const QString option = arg.section(QLatin1Char('='), 0, 0);
            std::optional<QString> given = value(option.toLatin1().constData());
            // A range bound may be blank ("--from ''"): no limit on that side.
            const bool mayBeBlank =
                option == QLatin1String("--from") || option == QLatin1String("--to");
            if (!given || (given->isEmpty() && !mayBeBlank))
                return option + QStringLiteral(" needs a value");
            if (option == QLatin1String("--print")) {
                if (given->startsWith(QLatin1Char('-'))) // the next option, not a name
                    return option + QStringLiteral(" needs a value");
                request.name = *given;
            } else if (option == QLatin1String("--pdf")) {
                request.pdf = *given;
            } else if (option == QLatin1String("--pages")) {
                // At most six digits a side, so toInt cannot overflow. "3-4" gives from 3 and to
                // 4; "3" or "3-" is refused.
                static const QRegularExpression range(QStringLiteral("^(\\d{1,6})-(\\d{1,6})$"));
                const QRegularExpressionMatch match = range.match(*given);
                if (!match.hasMatch())
                    return QStringLiteral("--pages wants FROM-TO, e.g. 3-4");
                request.from = match.captured(1).toInt();
                request.to = match.captured(2).toInt();
            } else if (option == QLatin1String("--start")) {
                // Just the lower limit can be checked here. The upper one depends on how many
                // labels the sheet holds, which runPrintCommand knows once it has found the
                // layout.
                static const QRegularExpression number(QStringLiteral("^\\d{1,6}$"));
                if (!number.match(*given).hasMatch() || given->toInt() < 1)
                    return QStringLiteral("--start wants the number of a label, from 1");
                request.start = given->toInt();
            } else if (option == QLatin1String("--offset")) {
                static const QRegularExpression pair(QStringLiteral("^(-?\\d{1,6}),(-?\\d{1,6})$"));
                const QRegularExpressionMatch match = pair.match(*given);
                // Without a match the captured texts are empty and both numbers become 0, so
                // reading them before hasMatch is tested does no harm.
                const int x = match.captured(1).toInt();
                const int y = match.captured(2).toInt();
                if (!match.hasMatch() || std::abs(x) > labels::kMaxOffsetThou ||
                    std::abs(y) > labels::kMaxOffsetThou)
                    return QStringLiteral(
                               "--offset wants X,Y in thousandths of an inch, each from -%1 to %1")
                        .arg(labels::kMaxOffsetThou);
                request.offset = QPoint(x, y);
            } else if (option == QLatin1String("--fields")) {
                request.fields = *given;
            } else if (option == QLatin1String("--sort")) {
                request.sort = *given;
            } else if (option == QLatin1String("--from")) {
                request.low = *given;
            } else if (option == QLatin1String("--to")) {
                request.high = *given;
            } else {
                return QStringLiteral("unknown option '%1'").arg(arg);
            }
            continue;
        }
        // A lone "-" is not taken for an option and falls through as the collection's name.
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
            return QStringLiteral("unknown option '%1'").arg(arg);
        if (!request.collection.isEmpty())
            return QStringLiteral("one collection at a time");
        request.collection = arg;
    }
    // --pdf and --printer may be given together; one of them is enough.
    if (request.name.isEmpty() || (request.pdf.isEmpty() && !request.printer) ||
        request.collection.isEmpty())
        return QStringLiteral("--print needs a printout, --pdf or --printer, and a collection");
    return {};
}

// The custom report of the command's options: fields by caption slot (1 to 18) or "notes" and
// "system", the sort field by its caption. Empty when they make a report; else what is wrong.
QString customOptions(const PrintRequest &request, const FieldCaptions &captions,
                      reports::ReportMember &member)
{
    // The flags run parallel to printFlagRows: the position of a row there is the position of its
    // flag here.
    reports::CustomReportOptions options;
    // Without --fields the report prints caption slot 1 alone. Empty parts are skipped and a
    // repeated field sets the same flag again, so "1,,3,3" prints slots 1 and 3.
    const QString fields = request.fields.value_or(QStringLiteral("1"));
    for (const QString &given : fields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = given.trimmed();
        int index = -1;
        bool isNumber = false;
        const int slot = name.toInt(&isNumber);
        // A number is matched by caption slot, a word by the field it stands for, in any letter
        // case. Slot 0 is ruled out, so "0" is refused even if a row carries that slot.
        for (std::size_t i = 0; i < reports::printFlagRows().size(); ++i) {
            const reports::PrintFlagRow &row = reports::printFlagRows()[i];
            const bool matches =
                isNumber ? row.slot == slot && slot != 0
                         : (name.compare(QLatin1String("notes"), Qt::CaseInsensitive) == 0 &&
                            row.field == Field::CONTENTS) ||
                               (name.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0 &&
                                row.field == Field::SONGS);
            if (matches)
                index = static_cast<int>(i);
        }
        if (index < 0)
            return QStringLiteral("--fields: '%1' is no field (say 1 to 18, notes or system)")
                .arg(name);
        options.flags[static_cast<std::size_t>(index)] = 1;
    }
    if (request.sort) {
        // The sort field is named by its caption as the user's settings have it, so the captions
        // must be loaded by now. On a miss the message lists the captions that would be accepted.
        if (!reports::sortFieldOf(*request.sort, captions)) {
            QStringList offered;
            for (const reports::SortFieldRow &row : reports::sortFieldRows())
                offered << captions.caption(row.slot);
            return QStringLiteral("--sort: no field is called '%1' (there are: %2)")
                .arg(*request.sort, offered.join(QStringLiteral(", ")));
        }
        options.CUSTOMKEY = *request.sort;
    } else if (request.low || request.high) {
        // Tests whether the option was given, not whether it has text: "--from ''" without --sort
        // is refused as well.
        return QStringLiteral("--from and --to need --sort, the field they bound");
    }
    // A bound that was not given becomes the same empty text as a blank one, so both mean no limit
    // on that side.
    options.RANGELOW = request.low.value_or(QString());
    options.RANGEHIGH = request.high.value_or(QString());
    member = reports::customReport(options, captions);
    return {};
}

} // namespace

// Gives nullopt when --print is not among the arguments, which leaves the caller to carry on
// without it. Otherwise the result is the exit code: 0 when the pages went where they were asked
// to, 1 for an error, 2 when there was no entry to print.
std::optional<int> runPrintCommand(int argc, char **argv)
{
    bool asked = false;
    // Looks at the raw arguments, since no application object exists yet. "--print" is seven
    // characters long, so the character at index 7 decides: the end or '=' counts, while the 'e'
    // of "--printer" does not. The comparison before it makes sure that index can be read.
    for (int i = 1; i < argc && !asked; ++i)
        asked =
            std::strncmp(argv[i], "--print", 7) == 0 && (argv[i][7] == '\0' || argv[i][7] == '=');
    if (!asked)
        return std::nullopt;

    // Fonts need a GUI application, and that needs a platform: without a display, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the environment is set, because the platform is chosen in this constructor, and
    // before parse, which gets its arguments from the application.
    QGuiApplication app(argc, argv);

    PrintRequest request;
    if (const QString wrong = parse(QCoreApplication::arguments(), request); !wrong.isEmpty()) {
        fail(wrong);
        std::fputs(kPrintHelp, stderr);
        return 1;
    }
    // Loaded before the custom options are checked, and used again by the session that prints.
    FieldCaptions fieldCaptions;
    fieldCaptions.load();

    // The custom report is made from its options, with the captions it sorts by.
    reports::ReportMember custom;
    // Points to custom above or to a printout looked up by name, and stays null when the name is
    // unknown.
    const reports::ReportMember *found = nullptr;
    const bool customAsked = request.fields || request.sort || request.low || request.high;
    if (request.name.compare(QLatin1String("CUSTOMREPORT2"), Qt::CaseInsensitive) == 0) {
        if (const QString wrong = customOptions(request, fieldCaptions, custom); !wrong.isEmpty())
            return fail(wrong);
        found = &custom;
    } else if (customAsked) {
        // Refused rather than ignored, so that nobody takes a full printout for a sorted or
        // limited one.
        return fail(
            QStringLiteral("--fields, --sort, --from and --to go with --print CUSTOMREPORT2"));
    } else {
        found = reports::findPrintout(request.name);
    }
    if (!found)
        return fail(QStringLiteral("no printout named '%1' (there are: %2)")
                        .arg(request.name, reports::printoutNames().join(QStringLiteral(", "))));

    // Null for a report, which has no cells. On a sheet of 30 labels, --start 30 passes and 31 is
    // refused.
    const labels::LabelLayout *label = labels::findLabelLayout(found->procedure);
    const int cells =
        label ? reports::CellPlacement(labels::cellSheet(label->stock)).perSheet() : 0;
    if (!label && (request.start || request.outlines || request.offset))
        return fail(
            QStringLiteral("--start, --outlines and --offset are for labels; %1 is a report")
                .arg(found->procedure));
    if (request.start && *request.start > cells)
        return fail(QStringLiteral("%1 has %2 labels on a sheet: --start takes 1 to %2")
                        .arg(found->procedure)
                        .arg(cells));
    // For a report these are the plain defaults, start 1 and no outlines, because the checks above
    // have turned away anything else.
    const reports::CellOptions cellOptions{request.start.value_or(1), request.outlines};

    // Asked before the run: without a printer there is nothing to offer from a command line.
    if (request.printer && QPrinterInfo::defaultPrinter().isNull())
        return fail(QStringLiteral("no printer is installed; --pdf writes the pages to a file"));

    // A PDF written over a collection (the one printed, say) would throw away every entry, one
    // onto a device or a collection's lock would do worse: refused before anything is run.
    if (!request.pdf.isEmpty()) {
        if (const StoreError refused =
                store::checkWriteTarget(request.pdf, store::WriteKind::OtherFile);
            refused.code != 0)
            return fail(refused.detail.isEmpty() // a detail names the file itself
                            ? QDir::toNativeSeparators(request.pdf) + QStringLiteral(": ") +
                                  store::writeErrorText(refused)
                            : refused.detail);
    }

    // A settings file that is none (a pipe, a device, a huge file) is left unread: said, and
    // the printout goes on with the default captions.
    if (const SettingsFile settings(QString::fromLatin1(kSettingsFileName)); !settings.isReadable())
        std::fprintf(stderr, "vantrel: %s: %s; the default field names are used\n",
                     qPrintable(QDir::toNativeSeparators(settings.path())),
                     qPrintable(settings.fault().isEmpty() ? QStringLiteral("cannot be read")
                                                           : settings.fault()));
    // Opened here, read-only, so a collection that cannot be read is an error of the command
    // (the run itself would offer to create a missing file); another running copy may hold it.
    EntryRecord buffer;
    // The buffer is declared before the file built on it, so it is destroyed after it.
    RecordFile collection(buffer);
    collection.setPath(request.collection);
    if (collection.open(kOpenReadOnlyDenyNone) != StoreCode::NoError) {
        const StoreError &error = collection.error();
        QString text = QStringLiteral("%1: %2 (%3)")
                           .arg(QDir::toNativeSeparators(request.collection), error.text)
                           .arg(error.code);
        if (error.code == StoreCode::FileSystemError)
            text += QStringLiteral(": ") + error.fileText;
        return fail(text);
    }

    reports::ReportSession session(collection, fieldCaptions);
    // The window's load drops records without a title (and those marked deleted) before any
    // printout reads the file; this read-only run leaves them in the file, so the view does.
    reports::ReportMember shownEntries = *found;
    // A copy of the printout gets the narrower filter; the one found stays as it is. The brackets
    // keep its own filter together: A OR B becomes (A OR B) AND MOV:Deleted = 0 AND MOV:Title <>
    // ''.
    const QString shownOnly = QStringLiteral("MOV:Deleted = 0 AND MOV:Title <> ''");
    shownEntries.filter = found->filter.trimmed().isEmpty()
                              ? shownOnly
                              : QStringLiteral("(%1) AND %2").arg(found->filter, shownOnly);
    const reports::ReportMember *member = &shownEntries;

    // A PDF alone is drawn page by page straight into the file; the printer takes stored pages.
    const QSizeF paper(member->layout.paperWidth, member->layout.paperHeight);
    reports::PdfPageSink pdf(request.pdf, paper);
    // A PDF stays exact unless asked; a printer takes the offset of the settings file.
    const QPoint pdfOffset = request.offset.value_or(QPoint());
    // --offset wins over the settings file, and a report without it is not shifted. The PDF made
    // beside a printout uses pdfOffset, so the printer's correction does not reach it.
    const QPoint printerOffset = request.offset.value_or(
        label ? labels::printerOffset(QString::fromLatin1(kSettingsFileName)) : QPoint());
    pdf.setOffset(pdfOffset);
    reports::StoredPages pages(paper);
    reports::StoredPagesSink stored(pages);
    // When both outputs are asked for, the entries are run through once into stored pages, and the
    // PDF and the printer are both fed from those.
    const bool straightToPdf = !request.printer;
    std::optional<StoreError> readError;
    // The cast gives both branches of the conditional the common base type, as two different sink
    // classes would not combine. An outcome of 1 means there were entries to print; a read error
    // comes back separately through readError and is checked first.
    const int outcome = reports::gui::runWithoutWindows(
        session, *member, request.from, request.to,
        straightToPdf ? static_cast<reports::PageSink &>(pdf) : stored, {}, &readError, cellOptions);
    // A printout without some of its entries is no printout: nothing is written or printed.
    if (readError)
        return fail(QStringLiteral("%1: a record of %2 could not be read (%3); nothing written")
                        .arg(member->procedure, QDir::toNativeSeparators(request.collection),
                             standardErrorText(*readError)));
    // There were pages, but --pages may have left none of them.
    const bool noneKept = straightToPdf ? pdf.count() == 0 : pages.isEmpty();
    // Both stay false for an output that was not asked for, so the checks below test the request
    // along with the result.
    bool written = false;
    bool printed = false;
    QString pdfError;
    if (outcome == 1 && !noneKept) {
        if (straightToPdf)
            written = pdf.finish(&pdfError);
        else if (!request.pdf.isEmpty())
            written = reports::writePdf(pages, request.pdf, &pdfError, pdfOffset);
        // Goes ahead even if the PDF could not be written. The command then still ends with the
        // PDF's error, although the pages may have been printed.
        if (request.printer)
            printed =
                reports::gui::printStoredPages(pages, member->procedure, nullptr, printerOffset);
    }
    if (outcome != 1) {
        std::fprintf(stderr, "vantrel: %s: no entry to print\n", qPrintable(member->procedure));
        return 2;
    }
    // Comes before the check for an empty page range, so that a PDF that failed with no pages
    // counted is reported as a file error and not as a wrong range.
    if (straightToPdf && pdf.failed())
        return fail(QDir::toNativeSeparators(request.pdf) + QStringLiteral(": ") +
                    pdf.errorString());
    if (noneKept)
        return fail(QStringLiteral("no page of %1 lies within %2-%3; nothing written")
                        .arg(member->procedure)
                        .arg(request.from)
                        .arg(request.to));
    // pdfError was filled by finish or by writePdf, whichever of them wrote the file.
    if (!request.pdf.isEmpty() && !written)
        return fail(QDir::toNativeSeparators(request.pdf) + QStringLiteral(": ") + pdfError);
    if (request.printer && !printed)
        return fail(QStringLiteral("the printer %1 did not take the pages")
                        .arg(QPrinterInfo::defaultPrinter().printerName()));
    return 0;
}

} // namespace vantrel
