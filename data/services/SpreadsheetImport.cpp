/*
 * Reads a delimited sheet and turns its rows into the entries of a collection. previewSheet reads
 * the whole file and proposes settings, which recallSettings can replace with those remembered for
 * the same layout; importSheet then works from the settings it is given. It goes through the rows
 * twice: first to count entries and gather problems, so that the caller can decline before
 * anything is written, then to write the entries to a temporary CSV file that convertFromCsv makes
 * into the collection. Both passes use the same bytes in memory and the same RowReader.
 */
#include "data/services/SpreadsheetImport.h"

#include "data/record/Cp1252.h"
#include "data/services/CsvFormat.h"
#include "data/record/DisplayFormats.h"
#include "data/record/StandardDate.h"
#include "platform/store/SettingsFile.h"
#include "platform/store/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace vantrel::sheet {

namespace {

// A sheet's bytes as read, without a byte-order mark, and how its text is to be read.
struct SheetBytes {
    QByteArray bytes;
    bool utf8 = false;
    // At most one of `error` and `refusal` is set: `error` for a file that can't be read,
    // `refusal` as the finished message for one that is too large. The bytes count only when
    // neither is.
    StoreError error;
    QString refusal;
};

// Well-formed UTF-8 throughout (shortest forms, no surrogates, nothing above U+10FFFF).
bool wholeUtf8(const QByteArray &bytes)
{
    // Unsigned, because the range tests below would fail for bytes from 0x80 up where char is
    // signed.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const unsigned char *const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more;
        char32_t cp;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 would pass
        // U+10FFFF, so these ranges leave them out.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the file isn't well formed, and the loop below would
        // read past the buffer.
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (*p & 0x3F);
        }
        // Two-byte characters need no such check: the lowest lead, 0xC2, already gives 0x80 or
        // more.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
    }
    return true;
}

SheetBytes readSheet(const QString &path, csv::Encoding encoding)
{
    SheetBytes sheet;
    if (StoreError e = store::checkExistingFile(path); e.code != 0) {
        sheet.error = e;
        return sheet;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The file can vanish or be locked between the check above and the opening, so what is
        // there now decides which error is reported.
        sheet.error = store::storeError(QFile::exists(path) ? StoreCode::AccessDenied
                                                            : StoreCode::FileNotFound);
        return sheet;
    }
    if (file.size() > kSheetSizeLimit) {
        sheet.refusal = QStringLiteral("%1 is larger than %2 MB, too large to import.")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(kSheetSizeLimit >> 20);
        return sheet;
    }
    // The read has a bound of its own, so a file that grows after the size was checked can't take
    // up memory without limit.
    sheet.bytes = file.read(kSheetSizeLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        sheet.error = store::storeError(StoreCode::FileSystemError, static_cast<int>(file.error()),
                                        file.errorString());
        return sheet;
    }
    const QByteArray mark(csv::kUtf8Mark.data(), static_cast<qsizetype>(csv::kUtf8Mark.size()));
    const bool marked = sheet.bytes.startsWith(mark);
    // Well-formed UTF-8 is hard to hit by chance: "Café" in Windows-1252 ends in 0xE9, which would
    // need two more bytes, so the sheet is read as Windows-1252. Plain ASCII passes as UTF-8 and
    // reads the same either way.
    if (encoding == csv::Encoding::Automatic)
        sheet.utf8 = marked || wholeUtf8(sheet.bytes);
    else
        sheet.utf8 = encoding == csv::Encoding::Utf8;
    // Left in, the mark would become part of the first cell and keep its heading from being
    // recognised.
    if (marked && sheet.utf8)
        sheet.bytes.remove(0, mark.size());
    return sheet;
}

// Every row of a sheet with the line it starts on; `visit` returns false to stop.
template <typename Visit> void forEachRow(const QByteArray &bytes, Visit visit)
{
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    csv::Reader reader(all);
    std::vector<std::string> cells;
    std::int64_t line = 1;
    std::int64_t counted = 0; // bytes whose line breaks are in `line`
    for (;;) {
        const std::int64_t start = reader.offset();
        line += std::count(all.begin() + counted, all.begin() + start, '\n');
        counted = start;
        bool truncated = false;
        if (reader.nextRow(cells, &truncated) != csv::Reader::Status::Record)
            return;
        if (!visit(line, cells, truncated))
            return;
    }
}

// The rows that may hold entries: every row but the heading row, when there is one.
template <typename Visit>
void forEachDataRow(const QByteArray &bytes, const ImportSettings &settings, Visit visit)
{
    bool first = true;
    forEachRow(bytes,
               [&](std::int64_t line, const std::vector<std::string> &cells, bool truncated) {
                   // Returning true passes over the heading row and carries on; false would end
                   // the reading.
                   if (std::exchange(first, false) && settings.headingRow)
                       return true;
                   return visit(line, cells, truncated);
               });
}

// A cell's text for showing, however it is encoded.
QString shownText(const std::string &cell, bool utf8)
{
    return utf8 ? QString::fromUtf8(cell) : cp1252::toQString(cell);
}

bool blankCell(const std::string &cell)
{
    // These four characters are single bytes in both encodings and can't occur inside a longer
    // UTF-8 character, so the test works before the text is decoded.
    return cell.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string_view trimmed(std::string_view s)
{
    // The result is a view into the argument, which has to outlive it.
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Why a cell's text cannot be held, or empty when it can: in `cp1252` its bytes.
QString encodeCell(const std::string &cell, bool utf8, std::string &cp1252)
{
    if (!utf8) {
        cp1252 = cell;
        return {};
    }
    if (std::optional<std::string> bytes = cp1252::fromUtf8(cell)) {
        cp1252 = std::move(*bytes);
        return {};
    }
    // The conversion failed as a whole; the rest only finds out why, so that the user learns which
    // character is at fault.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(cell.data(), qsizetype(cell.size())));
    if (decoder.hasError())
        return QStringLiteral("not UTF-8 text");
    for (const char32_t c : text.toUcs4()) {
        // The first character without a place in Windows-1252 is named. Its number is padded to
        // four digits: 0x141 is shown as U+0141.
        if (!cp1252::fromUnicode(c)) {
            return QStringLiteral("holds \"%1\" (U+%2), which Vantrel's text cannot hold")
                .arg(QString::fromUcs4(&c, 1), QString::number(static_cast<uint>(c), 16)
                                                   .toUpper()
                                                   .rightJustified(4, QLatin1Char('0')));
        }
    }
    return QStringLiteral("not UTF-8 text");
}

bool hasControlCharacter(std::string_view text)
{
    // Without the unsigned cast, accented letters would be negative where char is signed and would
    // count as control characters. Tabs and line breaks pass because lineBreaks deals with them
    // afterwards.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 && u != '\t' && u != '\r' && u != '\n';
    });
}

// Line breaks as the notes pages keep them (CR LF), or blanks in a one-line field.
std::string lineBreaks(std::string_view text, bool keep)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break, not two: "a\r\nb" becomes "a b" in a one-line field. A lone CR
            // or LF is a break as well, and becomes CR LF where breaks are kept.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.append(keep ? "\r\n" : " ");
        } else if (c == '\t' && !keep) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// One row made into an entry, and the values of it that could not be read.
class RowReader {
public:
    // Settings and captions are held by reference, so both must outlive the reader.
    RowReader(const ImportSettings &settings, const FieldCaptions &captions, bool utf8)
        : m_settings(settings), m_captions(captions), m_utf8(utf8)
    {
        // Index 0 is the title, without which no entry is made. The column is noted here both for
        // importSheet to refuse a map without one and for the message about a row that lacks a
        // title.
        m_titleColumn = -1;
        for (std::size_t c = 0; c < settings.map.size(); ++c)
            if (settings.map[c] == 0)
                m_titleColumn = static_cast<int>(c);
    }

    bool hasTitleColumn() const { return m_titleColumn >= 0; }

    // False when the row gives no entry (blank, or without a title).
    bool read(std::int64_t line, const std::vector<std::string> &cells, bool truncated,
              EntryRecord &rec, std::vector<ValueProblem> &problems)
    {
        // The caller passes the same record for row after row, so values of the last one must go
        // first, even when this row turns out blank.
        rec.clear();
        if (std::all_of(cells.begin(), cells.end(), blankCell))
            return false; // the empty rows a sheet ends with
        // A place that can't be reached: a row adds at most one problem for being cut and one for
        // each cell. With an empty list and 3 cells this is 4, while the last possible index is 3.
        std::size_t titleProblem = problems.size() + cells.size() + 1; // none
        // Column 0 stands for the row as a whole, and describe() then names no column. The row is
        // still read, with what is left of it.
        if (truncated)
            problems.push_back({line, 0, {}, QStringLiteral("a cell or row too long; cut")});
        // Cells beyond the map are ignored, and a row shorter than the map just leaves the
        // remaining fields empty.
        for (std::size_t c = 0; c < cells.size() && c < m_settings.map.size(); ++c) {
            const int index = m_settings.map[c];
            if (index == kNoField || blankCell(cells[c]))
                continue;
            // A reason doesn't mean that the value is missing from `rec`: text that is too long is
            // stored and reported as well.
            if (QString reason = readValue(cells[c], index, rec); !reason.isEmpty()) {
                if (index == 0)
                    titleProblem = problems.size();
                problems.push_back(
                    {line, static_cast<int>(c) + 1, shownText(cells[c], m_utf8), reason});
            }
        }
        // The record is tested, not the cell, so a title that was present but couldn't be used
        // counts as missing, while one that was merely cut doesn't.
        if (rec.isBlank(Field::TITLE)) {
            if (titleProblem < problems.size()) {
                // Without its title the row makes no entry at all.
                QString &reason = problems[titleProblem].reason;
                // The cell's own ending gives way to the graver one: "not UTF-8 text; left out"
                // becomes "not UTF-8 text; the row is left out". This keeps one problem for the
                // row's title instead of two.
                const QString valueLeftOut = QStringLiteral("; left out");
                if (reason.endsWith(valueLeftOut))
                    reason.chop(valueLeftOut.size());
                reason += QStringLiteral("; the row is left out");
            } else {
                problems.push_back(
                    {line,
                     m_titleColumn + 1,
                     {},
                     QStringLiteral("no %1; the row is left out").arg(m_captions.caption(1))});
            }
            return false;
        }
        buildKeys(rec);
        const StandardStamp stamp = standardNow();
        rec.setMade(stamp.date, stamp.time);
        return true;
    }

private:
    // Empty when the value went into `rec`; else what became of it.
    QString readValue(const std::string &cell, int index, EntryRecord &rec) const
    {
        const SheetField &target = sheetField(index);
        std::string bytes;
        // The text is turned into Windows-1252 before all else, and everything below works on
        // those bytes. `value` is a view into `bytes`, which therefore has to stay unchanged while
        // it is used.
        if (QString why = encodeCell(cell, m_utf8, bytes); !why.isEmpty())
            return why + QStringLiteral("; left out");
        const std::string_view value = trimmed(bytes);
        if (hasControlCharacter(value))
            return QStringLiteral("holds a control character; left out");
        switch (target.kind) {
        case ValueKind::Amount: {
            const std::optional<Hundredths> amount = parseAmount(cp1252::toQString(value));
            if (!amount)
                return QStringLiteral("not an amount; left out");
            rec.setDecimal(target.field, *amount);
            return {};
        }
        case ValueKind::Date: {
            const std::optional<std::int32_t> day =
                parseDate(cp1252::toQString(value), m_settings.dateOrder);
            if (!day)
                return QStringLiteral("not a date (yyyy-mm-dd, m/d/yyyy or d.m.yyyy); left out");
            // The field gets the date written anew from the day number, not in the sheet's own
            // spelling, so all the notations accepted end up alike.
            rec.setText(target.field, picture::fieldFromDay(*day));
            return {};
        }
        case ValueKind::Text:
        case ValueKind::LongText: {
            const std::string text = lineBreaks(value, target.kind == ValueKind::LongText);
            const std::size_t width = fieldInfo(target.field).width;
            rec.setText(target.field, text);
            // Measured after the line breaks were converted, one byte to a character: "a\nb" in a
            // long text counts as 4, since its break is now CR LF.
            if (text.size() > width)
                return QStringLiteral("longer than the %1 characters %2 holds; cut to them")
                    .arg(width)
                    .arg(sheetFieldName(index, m_captions));
            return {};
        }
        }
        // Reached only with a kind outside the enumeration, as every case above returns.
        return {};
    }

    const ImportSettings &m_settings;
    const FieldCaptions &m_captions;
    bool m_utf8;
    int m_titleColumn;
};

} // namespace

QString ValueProblem::describe() const
{
    QString where = QStringLiteral("Line %1").arg(line);
    if (column > 0)
        where += QStringLiteral(", column %1").arg(column);
    if (!text.isEmpty()) {
        QString shown = text;
        // LF becomes a blank and CR goes, so that a CR LF leaves a single blank and the message
        // stays on one line.
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        // Texts of up to 40 characters are shown whole; from 41 on, 37 characters and three dots
        // make 40 again.
        if (shown.size() > 40)
            shown = shown.left(37) + QStringLiteral("...");
        where += QStringLiteral(" \"%1\"").arg(shown);
    }
    return where + QStringLiteral(": ") + reason;
}

SheetPreview previewSheet(const QString &path, csv::Encoding encoding,
                          const FieldCaptions &captions)
{
    SheetPreview preview;
    const SheetBytes sheet = readSheet(path, encoding);
    preview.error = sheet.error;
    preview.refusal = sheet.refusal;
    if (!preview.ok())
        return preview;
    preview.utf8 = sheet.utf8;
    preview.settings.encoding = encoding;
    std::vector<std::vector<std::string>> dateCells; // of every row, for the date order
    // Only the first kPreviewRows rows are kept for showing, but the reading goes on to the end:
    // the widest row and the only telling date may come late in the sheet.
    forEachRow(sheet.bytes, [&](std::int64_t, const std::vector<std::string> &cells, bool) {
        preview.columnCount = std::max(preview.columnCount, static_cast<int>(cells.size()));
        if (preview.rows.size() < static_cast<std::size_t>(kPreviewRows)) {
            QStringList row;
            for (const std::string &cell : cells)
                row << shownText(cell, sheet.utf8);
            preview.rows.push_back(row);
        }
        for (const std::string &cell : cells) {
            if (cell.find('/') == std::string::npos)
                continue;
            const DateHint hint = slashDateHint(shownText(cell, sheet.utf8));
            // A slash alone proves nothing: "TCP/IP" is no date in either order and mustn't set
            // slashDates.
            if (!parseDate(shownText(cell, sheet.utf8), DateOrder::MonthFirst) &&
                !parseDate(shownText(cell, sheet.utf8), DateOrder::DayFirst))
                continue;
            // A date whose hint is neither DayFirst nor MonthFirst sets this flag alone, which
            // tells the caller that there are slash dates but leaves their order open.
            preview.slashDates = true;
            preview.dayFirstSeen = preview.dayFirstSeen || hint == DateHint::DayFirst;
            preview.monthFirstSeen = preview.monthFirstSeen || hint == DateHint::MonthFirst;
        }
        return true;
    });
    if (!preview.rows.empty() && isHeadingRow(preview.rows.front(), captions)) {
        preview.settings.headingRow = true;
        preview.settings.map = matchHeadings(preview.rows.front(), captions);
    }
    // matchHeadings gives a map as long as the heading row; columns found only in longer rows are
    // added as kNoField. Without a heading row the whole map is kNoField, for the user to fill.
    preview.settings.map.resize(static_cast<std::size_t>(preview.columnCount), kNoField);
    // Day first is proposed only when no date speaks against it. With mixed signs, or none, the
    // default order of the settings stays.
    if (preview.dayFirstSeen && !preview.monthFirstSeen)
        preview.settings.dateOrder = DateOrder::DayFirst;
    return preview;
}

namespace {

const QString kSettingsSection = QStringLiteral("SpreadsheetImport");

// What the remembered settings belong to: the heading row, or the number of columns.
QString sheetLayout(const SheetPreview &preview, bool headingRow)
{
    // Without headings the number of columns is all there is to go by, so any two such sheets of,
    // say, 5 columns share the layout "columns:5" and the settings remembered for it.
    if (!headingRow || preview.rows.empty())
        return QStringLiteral("columns:%1").arg(preview.columnCount);
    // As the settings file can hold it: one line, read back trimmed and cut.
    QString layout = QStringLiteral("headings:") + preview.rows.front().join(QLatin1Char('|'));
    layout.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The layout is compared with what was read back from the file, so a long heading row has to
    // be cut here in the same way or it would not match again.
    return layout.trimmed().left(kSettingsValueLimit);
}

} // namespace

bool recallSettings(const SheetPreview &preview, ImportSettings &settings,
                    const QString &settingsFile)
{
    const SettingsFile file(settingsFile);
    const QString layout = file.value(kSettingsSection, QStringLiteral("Layout"));
    // Read before the comparison, because the remembered choice, not the preview's guess, decides
    // which of the two forms of layout was stored.
    const bool headingRow =
        file.value(kSettingsSection, QStringLiteral("HeadingRow")) == QLatin1String("1");
    // Up to this point `settings` is untouched, so after a false return the caller still has what
    // it passed in.
    if (layout.isEmpty() || layout != sheetLayout(preview, headingRow))
        return false;
    const QStringList columns =
        file.value(kSettingsSection, QStringLiteral("Columns")).split(QLatin1Char(','));
    ColumnMap map(static_cast<std::size_t>(preview.columnCount), kNoField);
    std::array<bool, kSheetFieldCount> taken{};
    for (qsizetype c = 0; c < columns.size() && c < preview.columnCount; ++c) {
        bool number = false;
        const int field = columns[c].toInt(&number);
        // The file may hold anything, so every number is checked before it is used as an index,
        // and a field goes to its first column only. "0,-1,2,0" for four columns gives 0,
        // kNoField, 2, kNoField.
        if (!number || field < 0 || field >= kSheetFieldCount ||
            taken[static_cast<std::size_t>(field)])
            continue;
        taken[static_cast<std::size_t>(field)] = true;
        map[static_cast<std::size_t>(c)] = field;
    }
    settings.map = map;
    settings.headingRow = headingRow;
    // Any other text leaves the order that `settings` came with. The encoding isn't remembered,
    // and stays as it was too.
    const QString order = file.value(kSettingsSection, QStringLiteral("DateOrder"));
    if (order == QLatin1String("dmy"))
        settings.dateOrder = DateOrder::DayFirst;
    else if (order == QLatin1String("mdy"))
        settings.dateOrder = DateOrder::MonthFirst;
    return true;
}

bool rememberSettings(const SheetPreview &preview, const ImportSettings &settings,
                      const QString &settingsFile)
{
    QStringList columns;
    // Unmatched columns are written as -1 instead of being skipped, since a number's position in
    // the list is its column.
    for (const int field : settings.map)
        columns << QString::number(field);
    SettingsFile file(settingsFile);
    // The chain stops at the first value that is not accepted, so save() is reached only when all
    // four have been set.
    return file.setValue(kSettingsSection, QStringLiteral("Layout"),
                         sheetLayout(preview, settings.headingRow)) &&
           file.setValue(kSettingsSection, QStringLiteral("HeadingRow"),
                         settings.headingRow ? QStringLiteral("1") : QStringLiteral("0")) &&
           file.setValue(kSettingsSection, QStringLiteral("Columns"),
                         columns.join(QLatin1Char(','))) &&
           file.setValue(kSettingsSection, QStringLiteral("DateOrder"),
                         settings.dateOrder == DateOrder::DayFirst ? QStringLiteral("dmy")
                                                                   : QStringLiteral("mdy")) &&
           file.save();
}

QString SheetImportResult::message() const
{
    if (!refusal.isEmpty())
        return refusal;
    // A cancelled import needs no message, as the user has just chosen it.
    if (cancelled)
        return {};
    return conversion.message();
}

SheetImportResult importSheet(const QString &sheetPath, const QString &collectionPath,
                              const ImportSettings &settings, const FieldCaptions &captions,
                              const ConversionOptions &options,
                              const std::function<bool(const SheetImportResult &)> &leaveOut)
{
    SheetImportResult result;
    // Set before the first return, so that results that end early name both files as well.
    result.conversion.source = sheetPath;
    result.conversion.target = collectionPath;
    const SheetBytes sheet = readSheet(sheetPath, settings.encoding);
    if (sheet.error.code != 0) {
        result.conversion.outcome = ConversionResult::Outcome::Failed;
        result.conversion.error = sheet.error;
        return result;
    }
    // A refusal carries its own message and leaves the conversion's error unset, unlike the
    // failure above.
    if (!sheet.refusal.isEmpty()) {
        result.refusal = sheet.refusal;
        return result;
    }
    RowReader rows(settings, captions, sheet.utf8);
    if (!rows.hasTitleColumn()) {
        result.refusal = QStringLiteral("No column is given to %1, so no entry could be made; "
                                        "nothing was imported.")
                             .arg(captions.caption(1));
        return result;
    }

    // The check: every row read, nothing kept but what could not be read.
    EntryRecord rec;
    std::vector<ValueProblem> problems;
    forEachDataRow(sheet.bytes, settings,
                   [&](std::int64_t line, const std::vector<std::string> &cells, bool truncated) {
                       // Emptied for each row, so that its size below is the number of this row's
                       // problems.
                       problems.clear();
                       if (rows.read(line, cells, truncated, rec, problems))
                           ++result.entries;
                       // All problems are counted, but only the first kProblemsKept are kept,
                       // which bounds the memory a sheet full of bad values can take.
                       result.problemCount += static_cast<std::int64_t>(problems.size());
                       for (ValueProblem &problem : problems)
                           if (result.problems.size() < SheetImportResult::kProblemsKept)
                               result.problems.push_back(std::move(problem));
                       return true;
                   });
    // With problems found and no `leaveOut` given, the import is cancelled: values are left out
    // only by consent. A sheet without problems goes on without asking.
    if (result.problemCount > 0 && !(leaveOut && leaveOut(result))) {
        result.cancelled = true;
        return result;
    }
    if (result.entries == 0) {
        result.refusal = QStringLiteral("%1 holds no entry to import; nothing was imported.")
                             .arg(QDir::toNativeSeparators(sheetPath));
        return result;
    }
    // Tested before the temporary file is made, so that an existing collection ends the import
    // without needless work.
    if (!options.replaceExisting && QFile::exists(collectionPath)) {
        result.conversion.outcome = ConversionResult::Outcome::TargetExists;
        return result;
    }

    // The entries in the program's own comma-delimited form, for the CSV import to put in place.
    QTemporaryFile records(QDir::tempPath() + QStringLiteral("/vantrel-sheet-XXXXXX.csv"));
    if (!records.open()) {
        result.conversion.outcome = ConversionResult::Outcome::Failed;
        result.conversion.error = store::storeError(
            StoreCode::FileSystemError, static_cast<int>(records.error()), records.errorString());
        return result;
    }
    std::string block;
    bool written = true;
    // The second pass meets the same bytes and settings, so the same rows give entries. Their
    // problems were reported in the first pass and are dropped here.
    forEachDataRow(sheet.bytes, settings,
                   [&](std::int64_t line, const std::vector<std::string> &cells, bool truncated) {
                       problems.clear();
                       if (rows.read(line, cells, truncated, rec, problems))
                           csv::appendLine(rec, block);
                       // Entries are gathered and written about 1 MiB at a time, which spares a
                       // write for each row. What remains after the last full block is written
                       // below the loop.
                       if (block.size() >= (std::size_t(1) << 20)) {
                           written = records.write(block.data(), qint64(block.size())) ==
                                     qint64(block.size());
                           block.clear();
                       }
                       // Stops at the first failed write; otherwise a later block that succeeded
                       // would set `written` back to true and hide the gap.
                       return written;
                   });
    if (written && !block.empty())
        written = records.write(block.data(), qint64(block.size())) == qint64(block.size());
    // The file is opened again by name for the conversion, so buffered bytes must be on their way
    // out first, or the last entries would be missing.
    if (!written || !records.flush()) {
        result.conversion.outcome = ConversionResult::Outcome::Failed;
        result.conversion.error = store::storeError(
            StoreCode::FileSystemError, static_cast<int>(records.error()), records.errorString());
        return result;
    }
    ConversionOptions own = options;
    // The caller's encoding describes the sheet, not this file: RowReader has already turned the
    // text into Windows-1252, and reading it otherwise would spoil accented letters.
    own.encoding = csv::Encoding::Windows1252;
    result.conversion = convertFromCsv(records.fileName(), collectionPath, own);
    // The conversion was given the temporary file, which is gone after the return; the user should
    // see the sheet's own name.
    result.conversion.source = sheetPath;
    return result;
}

} // namespace vantrel::sheet
