#pragma once

#include "data/services/CsvConversion.h"
#include "data/services/CsvEncoding.h"
#include "data/services/FieldCaptions.h"
#include "data/services/SpreadsheetColumns.h"
#include "data/services/SpreadsheetValues.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// A comma-delimited file saved by a spreadsheet, made into a new collection: any columns in
// any order, perhaps under a heading row, dates and amounts as people write them. Every
// value is read and checked before anything is written; values that cannot be read are
// listed by line and column, and the user imports without them or not at all. The rows
// become the program's own records and go through the CSV import, which puts the new
// collection in place whole or not at all.

namespace vantrel::sheet {

// A sheet larger than this is refused: it is read whole, so that the check and the
// import see the same rows.
inline constexpr qint64 kSheetSizeLimit = qint64(512) << 20;
inline constexpr int kPreviewRows = 10;

struct ImportSettings {
    ColumnMap map;
    bool headingRow = false; // the first row names the columns and is not imported
    DateOrder dateOrder = DateOrder::MonthFirst;
    csv::Encoding encoding = csv::Encoding::Automatic;
};

// The first rows of a sheet and the settings that fit it.
struct SheetPreview {
    StoreError error; // the file could not be read: nothing else is set
    QString refusal;  // the file is no sheet this can read (too large): nothing else is set
    std::vector<QStringList> rows; // the first kPreviewRows rows
    int columnCount = 0;           // of the widest row of the whole sheet
    bool utf8 = false;             // how the text was read
    ImportSettings settings;       // headings matched, or nothing mapped
    // Dates with slashes, and what they said about their order.
    bool slashDates = false;
    bool dayFirstSeen = false;
    bool monthFirstSeen = false;

    bool ok() const { return error.code == 0 && refusal.isEmpty(); }
    // Slash dates that read both ways, such as 3/4/2024 and never 13/4/2024.
    bool dateOrderAmbiguous() const { return slashDates && !dayFirstSeen && !monthFirstSeen; }
};

// Reads the sheet with `encoding` (Automatic: UTF-8 with a byte-order mark or where every
// byte is UTF-8, else Windows-1252); a heading row is matched to fields.
SheetPreview previewSheet(const QString &path, csv::Encoding encoding,
                          const FieldCaptions &captions);

// The settings chosen last for a sheet whose columns look the same (the same heading row,
// or as many columns without one), from the settings file; false when there are none.
bool recallSettings(const SheetPreview &preview, ImportSettings &settings,
                    const QString &settingsFile = QString::fromLatin1(kSettingsFileName));
// Keeps them there for the next such sheet; false when the file could not be written.
bool rememberSettings(const SheetPreview &preview, const ImportSettings &settings,
                      const QString &settingsFile = QString::fromLatin1(kSettingsFileName));

// A value that cannot be imported as it stands.
struct ValueProblem {
    std::int64_t line = 0; // of the file, from 1 (a row with line breaks spans several)
    int column = 0;        // from 1
    QString text;
    QString reason;           // says what the import does with it
    QString describe() const; // "line 4, column 3 "abc": not an amount; left out"
};

struct SheetImportResult {
    ConversionResult conversion;        // the collection written, or why it was not
    QString refusal;                    // nothing could be imported: why (nothing was written)
    bool cancelled = false;             // the user would not import without the values listed
    std::vector<ValueProblem> problems; // the first kProblemsKept
    std::int64_t problemCount = 0;
    std::int64_t entries = 0; // written (or that would have been)

    static constexpr std::size_t kProblemsKept = 1000;
    bool ok() const { return refusal.isEmpty() && !cancelled && conversion.ok(); }
    QString message() const;
};

// Checks every row; when values cannot be read, asks `leaveOut` (with the problems in the
// result) and imports without them only when it says so. Writes `collectionPath` as the
// CSV import does, with its options (replaceExisting, progress).
SheetImportResult importSheet(const QString &sheetPath, const QString &collectionPath,
                              const ImportSettings &settings, const FieldCaptions &captions,
                              const ConversionOptions &options,
                              const std::function<bool(const SheetImportResult &)> &leaveOut);

} // namespace vantrel::sheet
