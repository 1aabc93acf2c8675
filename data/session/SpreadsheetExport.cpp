/*
 * Writes the live entries of a collection as a sheet, either comma-delimited text or an Excel
 * workbook, chosen by the target's name. The export scans the collection once, sorts the rows it
 * collected by title key and feeds them to one of two writers. Both writers need the same order of
 * calls: headings, which opens the file, then the rows, then finish, which commits the
 * replacement. A failure before that returns without a commit.
 */
#include "data/session/SpreadsheetExport.h"

#include "data/record/Cp1252.h"
#include "data/services/CsvEncoding.h"
#include "data/record/DisplayFormats.h"
#include "data/session/EntryLists.h"
#include "data/services/SpreadsheetColumns.h"
#include "data/services/SpreadsheetValues.h"
#include "data/record/StandardDate.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/WriteTargets.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace vantrel::sheet {

namespace {

StoreError deviceError(const QFileDevice &file)
{
    return store::storeError(StoreCode::FileSystemError, static_cast<int>(file.error()),
                             file.errorString());
}

// A quote mark inside the text is doubled, so 5" disk becomes "5"" disk". Commas and line breaks
// need nothing more than the surrounding quotes.
void appendQuoted(std::string &out, std::string_view utf8)
{
    out.push_back('"');
    for (char c : utf8) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// An entry as a line of the comma-delimited sheet: text always quoted, so that a spreadsheet
// told to keep quoted cells as text keeps "0012" as it is; dates and amounts bare.
std::string csvLine(const EntryRecord &rec)
{
    std::string out;
    for (int i = 0; i < kSheetFieldCount; ++i) {
        if (i > 0)
            out.push_back(',');
        const SheetField &column = sheetField(i);
        switch (column.kind) {
        case ValueKind::Amount:
            // A zero amount leaves its cell empty. The comma before it is already out, so the
            // later columns still stand under their headings.
            if (const Hundredths value = rec.decimal(column.field); value != 0)
                out.append(picture::plainNumber(value));
            break;
        case ValueKind::Date:
            out.append(isoDateOfField(rec.raw(column.field)).toUtf8().toStdString());
            break;
        case ValueKind::Text:
        case ValueKind::LongText:
            appendQuoted(out, cp1252::toUtf8(rec.text(column.field)));
            break;
        }
    }
    out.append("\r\n");
    return out;
}

// Comma-delimited UTF-8 after a byte-order mark, lines ending in CR LF.
class CsvSheetWriter {
public:
    explicit CsvSheetWriter(const QString &path) : m_file(path) {}

    StoreError headings(const QStringList &names)
    {
        // The later calls write to this file, so headings must come first and must succeed.
        if (StoreError e = m_file.open(); e.code != 0)
            return e;
        // The mark has to be the first bytes of the file. It waits in the block with the heading
        // row until the block is written.
        m_block.assign(csv::kUtf8Mark);
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i > 0)
                m_block.push_back(',');
            appendQuoted(m_block, names[i].toUtf8().toStdString());
        }
        m_block.append("\r\n");
        return {};
    }

    // A row made by csvLine.
    StoreError line(std::string_view bytes)
    {
        m_block.append(bytes);
        // The size is tested after the row is added, so a block is 1 MiB or a little more and a
        // row is never split between two writes.
        return m_block.size() >= kBlock ? writeBlock() : StoreError{};
    }

    StoreError finish()
    {
        // The last rows are usually still in the block. They must reach the file before the
        // commit, and a failed write skips the commit.
        if (StoreError e = writeBlock(); e.code != 0)
            return e;
        return m_file.commit();
    }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;

    StoreError writeBlock()
    {
        QFile &file = m_file.device();
        // A short write counts as a failure. The block is emptied either way, so a failed block is
        // not kept for another try.
        const bool written =
            file.write(m_block.data(), qint64(m_block.size())) == qint64(m_block.size());
        m_block.clear();
        return written ? StoreError{} : deviceError(file);
    }

    store::ReplacementFile m_file; // put in place as every file the program writes
    std::string m_block;
};

// An Excel workbook (Office Open XML): dates as date cells, amounts as numbers with two
// decimals, the heading row bold, frozen and filtered. The library writes the file it is
// given by name: the temporary file of the replacement, which then puts it in place.
class XlsxSheetWriter {
public:
    explicit XlsxSheetWriter(const QString &path) : m_file(path) {}

    ~XlsxSheetWriter()
    {
        // Closing also frees the sheet and formats, which belong to the book. m_file is destroyed
        // only after this body, so the replacement is still there while the library finishes with
        // its file.
        if (m_book)
            workbook_close(m_book); // only after a failure: the replacement drops it
    }

    StoreError headings(const QStringList &names)
    {
        if (StoreError e = m_file.open(); e.code != 0)
            return e;
        m_book = workbook_new(QFile::encodeName(m_file.device().fileName()).constData());
        // A missing book gives a null sheet, so the one test below covers both failures.
        m_sheet = m_book ? workbook_add_worksheet(m_book, "Entries") : nullptr;
        if (!m_sheet)
            return failure(LXW_ERROR_CREATING_XLSX_FILE);
        // The formats are made once and shared by all cells that use them.
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_amount = workbook_add_format(m_book);
        format_set_num_format(m_amount, "0.00");
        m_wrapped = workbook_add_format(m_book);
        format_set_text_wrap(m_wrapped);
        for (qsizetype c = 0; c < names.size(); ++c) {
            const SheetField &column = sheetField(static_cast<int>(c));
            // Widths are in characters: 40 for long text, 30 for the first column, 14 for the
            // rest. Long text is tested first and would win in the first column too.
            const double width = column.kind == ValueKind::LongText ? 40 : c == 0 ? 30 : 14;
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
            if (lxw_error e = worksheet_write_string(m_sheet, 0, lxw_col_t(c),
                                                     names[c].toUtf8().constData(), m_bold))
                return failure(e);
        }
        worksheet_freeze_panes(m_sheet, 1, 0);
        return {};
    }

    StoreError entry(const EntryRecord &rec)
    {
        // Row 0 holds the headings, so the count goes up before the cells are written and the
        // first entry lands in row 1. After the last entry m_row is the last used row, which
        // finish relies on.
        ++m_row;
        for (int c = 0; c < kSheetFieldCount; ++c) {
            if (lxw_error e = cell(rec, c))
                return failure(e);
        }
        return {};
    }

    StoreError finish()
    {
        // The filter spans the headings and all entries; with no entries it covers row 0 alone.
        worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(m_row), lxw_col_t(kSheetFieldCount - 1));
        // The library frees the book even when closing fails, so m_book is cleared first and the
        // destructor does not close it a second time.
        const lxw_error closed = workbook_close(std::exchange(m_book, nullptr));
        if (closed != LXW_NO_ERROR)
            return failure(closed);
        // The library assembles the workbook while closing it, so a commit before that would put
        // an unfinished file in place.
        return m_file.commit();
    }

private:
    // Writes one field to the current row. An empty value returns success without a write, which
    // leaves the cell truly empty instead of holding a zero or an empty text.
    lxw_error cell(const EntryRecord &rec, int c)
    {
        const SheetField &column = sheetField(c);
        const lxw_row_t row = lxw_row_t(m_row);
        switch (column.kind) {
        case ValueKind::Amount: {
            const Hundredths value = rec.decimal(column.field);
            // Amounts are kept in hundredths: 1250 is written as the number 12.5 and shown as
            // 12.50.
            return value == 0 ? LXW_NO_ERROR
                              : worksheet_write_number(m_sheet, row, lxw_col_t(c),
                                                       double(value) / 100.0, m_amount);
        }
        case ValueKind::Date: {
            const QDate date = dateFromStandard(picture::dayFromField(rec.raw(column.field)));
            // Workbooks count their dates from 1900; an earlier one, or a field that holds
            // no day, is written as the text the CSV sheet has.
            if (date.isValid() && date.year() >= 1900) {
                lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
                return worksheet_write_datetime(m_sheet, row, lxw_col_t(c), &when, m_date);
            }
            const QString text = isoDateOfField(rec.raw(column.field));
            return text.isEmpty() ? LXW_NO_ERROR
                                  : worksheet_write_string(m_sheet, row, lxw_col_t(c),
                                                           text.toUtf8().constData(), nullptr);
        }
        case ValueKind::Text:
        case ValueKind::LongText: {
            if (rec.isBlank(column.field))
                return LXW_NO_ERROR;
            // Line breaks as a workbook keeps them inside a cell: LF alone.
            std::string text = cp1252::toUtf8(rec.text(column.field));
            // A CR LF pair becomes one LF; a CR standing alone is dropped with nothing in its
            // place.
            std::erase(text, '\r');
            // The library refuses a text longer than a cell can hold (32,767 characters). That
            // error comes back through entry and ends the export.
            return worksheet_write_string(m_sheet, row, lxw_col_t(c), text.c_str(),
                                          column.kind == ValueKind::LongText ? m_wrapped : nullptr);
        }
        }
        return LXW_NO_ERROR;
    }

    // Puts the library's error under the same store code as the CSV writer's file errors, so
    // exportSheet handles both writers alike.
    StoreError failure(lxw_error error) const
    {
        return store::storeError(StoreCode::FileSystemError, static_cast<int>(error),
                                 QString::fromUtf8(lxw_strerror(error)));
    }

    store::ReplacementFile m_file;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_amount = nullptr;
    lxw_format *m_wrapped = nullptr;
    std::int64_t m_row = 0;
};

// Fills in the caller's result instead of a new one, so the paths and the number of records
// reached so far are kept. `target` is true when the sheet failed and false when reading the
// collection did.
ConversionResult failed(ConversionResult &result, const StoreError &error, bool target = false)
{
    result.outcome = ConversionResult::Outcome::Failed;
    result.error = error;
    result.targetFailed = target;
    return result;
}

} // namespace

QString spreadsheetTargetName(const QString &collectionPath)
{
    const QString upper = csvTargetName(collectionPath);
    // Swaps the last three characters and keeps the dot, so a name ending in ".CSV" comes out
    // ending in ".csv".
    return upper.left(upper.size() - 3) + QStringLiteral("csv");
}

bool isWorkbookName(const QString &path)
{
    // Any other ending, ".xls" included, gets the comma-delimited form.
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

ConversionResult exportSheet(const QString &collectionPath, const QString &sheetPath,
                             const FieldCaptions &captions, const ConversionOptions &options)
{
    ConversionResult result;
    result.source = collectionPath;
    result.target = sheetPath;
    // Tested before anything is opened, because the finished sheet would otherwise replace the
    // collection it was read from.
    if (sameFile(collectionPath, sheetPath)) {
        result.outcome = ConversionResult::Outcome::SameFile;
        return result;
    }
    EntryRecord IN;
    // Each next or get reads into IN and overwrites the record before it, so whatever must outlast
    // the next read is copied out.
    RecordFile KESTRUM1(IN);
    KESTRUM1.setPath(collectionPath);
    if (KESTRUM1.openToScan() != 0 || KESTRUM1.setFileOrder() != 0)
        return failed(result, KESTRUM1.error());
    if (options.collectionOpened)
        options.collectionOpened(KESTRUM1);
    // Comes after the opening, so a collection that cannot be read is reported as such even if the
    // target exists.
    if (!options.replaceExisting && QFileInfo::exists(sheetPath)) {
        result.outcome = ConversionResult::Outcome::TargetExists;
        return result;
    }

    // The live entries, the header record left out, in the order of the list's titles. A CSV
    // sheet's lines are made as the file is read in its own order (a read by position for
    // each entry costs far more); then a row's pointer is the number of its line.
    const bool workbook = isWorkbookName(sheetPath);
    std::vector<EntryRow> rows;
    std::vector<std::string> lines;
    bool header = true;
    for (;;) {
        const int code = KESTRUM1.next();
        if (code == StoreCode::RecordNotAvailable)
            break;
        if (code != 0)
            return failed(result, KESTRUM1.error());
        // True for the first record only: the exchange returns the old value and leaves false for
        // all later ones.
        if (std::exchange(header, false))
            continue;
        if (IN.byteValue(Field::DELETED) != 0 || IN.isBlank(Field::TITLE))
            continue;
        EntryRow row;
        // The line is added further down, so lines.size() is already its index: the third entry
        // kept gets 2 and finds its text in lines[2] after sorting.
        row.pointer = workbook ? KESTRUM1.position() : RecordPosition(lines.size());
        row.titleKey = std::string(IN.text(Field::TITLEKEY));
        rows.push_back(std::move(row));
        if (!workbook)
            lines.push_back(csvLine(IN));
    }
    // Only the rows move. The lines stay in file order and are reached through each row's pointer.
    sortRows(rows, ListKey::TitleKey);

    // Just one of the two is filled. Each later use tests the same `workbook` flag, so the empty
    // one is never touched.
    std::optional<CsvSheetWriter> csvSheet;
    std::optional<XlsxSheetWriter> book;
    if (workbook)
        book.emplace(sheetPath);
    else
        csvSheet.emplace(sheetPath);
    const QStringList names = headingRow(captions);
    if (StoreError e = workbook ? book->headings(names) : csvSheet->headings(names); e.code != 0)
        return failed(result, e, true);
    for (const EntryRow &row : rows) {
        StoreError e;
        if (!workbook)
            e = csvSheet->line(lines[static_cast<std::size_t>(row.pointer)]);
        else if (KESTRUM1.get(row.pointer) != 0)
            return failed(result, KESTRUM1.error());
        else
            e = book->entry(IN);
        if (e.code != 0)
            return failed(result, e, true);
        ++result.records;
        if (options.progress)
            options.progress(result.records);
    }
    // All rows have been read and the collection was not changed, so the result of closing it has
    // no bearing on the sheet.
    static_cast<void>(KESTRUM1.close());
    // The rows are already counted here, so a failed finish returns a full count with the Failed
    // outcome.
    if (StoreError e = workbook ? book->finish() : csvSheet->finish(); e.code != 0)
        return failed(result, e, true);
    return result;
}

} // namespace vantrel::sheet
