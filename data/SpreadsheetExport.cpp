/*
 * Writes the live entries of a collection to a comma-separated UTF-8 file, sorted by title key,
 * under a row of headings. A first pass in file order collects only positions and keys; after
 * sorting, each entry is read again by position and appended to a block that is written out in
 * pieces. The target goes through QSaveFile, so an existing file keeps its contents unless the
 * final commit succeeds. Failures come back in the result, which also tells whether the collection
 * or the target was at fault.
 */
#include "data/SpreadsheetExport.h"

#include "data/Cp1252.h"
#include "data/CsvEncoding.h"
#include "data/EntryLists.h"
#include "data/SpreadsheetColumns.h"
#include "data/SpreadsheetValues.h"
#include "platform/StoreFiles.h"

#include <QFileInfo>
#include <QSaveFile>

#include <string>
#include <vector>

namespace vantrel::sheet {

namespace {

// Quotes inside the text are doubled, so 12" disc becomes "12"" disc". Because the whole text is
// enclosed, commas and line breaks in it stay within one field.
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

// Columns follow the order of sheetField(), and an empty text still gives a pair of quotes, so the
// number of fields is the same in every row. Amounts and dates are written without quotes.
void appendRow(const EntryRecord &rec, std::string &out)
{
    for (int i = 0; i < kSheetFieldCount; ++i) {
        if (i > 0)
            out.push_back(',');
        const SheetField &column = sheetField(i);
        switch (column.kind) {
        case ValueKind::Amount:
            out.append(plainAmount(rec.decimal(column.field)).toStdString());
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
}

// Fills in the caller's result and returns it, so a failure can be reported in one statement. The
// count of records reached so far is kept; target is true when the CSV file failed and not the
// collection.
ConversionResult failed(ConversionResult &result, const StoreError &error, bool target = false)
{
    result.outcome = ConversionResult::Outcome::Failed;
    result.error = error;
    result.targetFailed = target;
    return result;
}

StoreError deviceError(const QFileDevice &file)
{
    return store::storeError(StoreCode::FileSystemError, static_cast<int>(file.error()),
                             file.errorString());
}

} // namespace

QString spreadsheetTargetName(const QString &collectionPath)
{
    // Only the last three characters are exchanged, so FILE.CSV becomes FILE.csv. This relies on
    // csvTargetName() returning a name with a three-letter extension.
    const QString upper = csvTargetName(collectionPath);
    return upper.left(upper.size() - 3) + QStringLiteral("csv");
}

ConversionResult exportSheet(const QString &collectionPath, const QString &csvPath,
                             const FieldCaptions &captions, const ConversionOptions &options)
{
    ConversionResult result;
    result.source = collectionPath;
    result.target = csvPath;
    // Checked before anything is opened, since exporting onto the collection itself would replace
    // it with the CSV file.
    if (sameFile(collectionPath, csvPath)) {
        result.outcome = ConversionResult::Outcome::SameFile;
        return result;
    }
    EntryRecord IN;
    // next() and get() both load their record into IN, so its fields are valid only until the
    // following read.
    RecordFile KESTRUM1(IN);
    KESTRUM1.setPath(collectionPath);
    if (KESTRUM1.openToScan() != 0 || KESTRUM1.setFileOrder() != 0)
        return failed(result, KESTRUM1.error());
    if (options.collectionOpened)
        options.collectionOpened(KESTRUM1);
    if (!options.replaceExisting && QFileInfo::exists(csvPath)) {
        result.outcome = ConversionResult::Outcome::TargetExists;
        return result;
    }

    // The live entries, the header record left out, in the order of the list's titles.
    std::vector<EntryRow> rows;
    bool header = true;
    for (;;) {
        const int code = KESTRUM1.next();
        if (code == StoreCode::RecordNotAvailable)
            break;
        if (code != 0)
            return failed(result, KESTRUM1.error());
        // The flag is true for the first record alone: exchange returns true once, clears it, and
        // the header is passed over.
        if (std::exchange(header, false))
            continue;
        if (IN.byteValue(Field::DELETED) != 0 || IN.isBlank(Field::TITLE))
            continue;
        EntryRow row;
        // Only the position and the sort key are kept, so memory does not grow with the full size
        // of the entries.
        row.pointer = KESTRUM1.position();
        row.titleKey = std::string(IN.text(Field::TITLEKEY));
        rows.push_back(std::move(row));
    }
    sortRows(rows, ListKey::TitleKey);

    QSaveFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly))
        return failed(result, deviceError(out), true);
    std::string block(csv::kUtf8Mark);
    const QStringList headings = headingRow(captions);
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (i > 0)
            block.push_back(',');
        appendQuoted(block, headings[i].toUtf8().toStdString());
    }
    block.append("\r\n");
    for (const EntryRow &row : rows) {
        if (KESTRUM1.get(row.pointer) != 0)
            return failed(result, KESTRUM1.error());
        appendRow(IN, block);
        ++result.records;
        if (options.progress)
            options.progress(result.records);
        // One mebibyte (1048576 bytes) is the point at which the block is written, checked after a
        // whole row, so a block can be somewhat larger. A short write counts as failure.
        if (block.size() >= (std::size_t(1) << 20)) {
            if (out.write(block.data(), qint64(block.size())) != qint64(block.size()))
                return failed(result, deviceError(out), true);
            block.clear();
        }
    }
    static_cast<void>(KESTRUM1.close());
    // Writes what remains, which for an empty collection is just the headings. The target takes
    // its new contents only in commit(); every earlier return leaves it as it was.
    if (out.write(block.data(), qint64(block.size())) != qint64(block.size()) || !out.commit())
        return failed(result, deviceError(out), true);
    return result;
}

} // namespace vantrel::sheet
