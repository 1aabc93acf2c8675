#pragma once

#include "data/services/CsvConversion.h"
#include "data/services/FieldCaptions.h"

#include <QString>

// A collection as a spreadsheet opens it: a heading row of the current captions (then
// "Notes", "System Requirements" and "Picture"), one row per live entry in the order of the
// list's titles, dates as yyyy-mm-dd, amounts as plain numbers with a point, UTF-8 text
// after a byte-order mark. Line breaks of the notes stay inside their quoted cells. A target
// named ".xlsx" gets an Excel workbook instead, with date cells and numbers.

namespace vantrel::sheet {

// The collection's name with ".csv" in place of its extension.
QString spreadsheetTargetName(const QString &collectionPath);

// Whether a sheet of that name is written as a workbook (".xlsx", in any case).
bool isWorkbookName(const QString &path);

// Writes the sheet in place of `sheetPath` whole or not at all. The outcomes are those of the
// CSV export; records counts the entries written.
[[nodiscard]] ConversionResult exportSheet(const QString &collectionPath, const QString &sheetPath,
                                           const FieldCaptions &captions,
                                           const ConversionOptions &options = {});

} // namespace vantrel::sheet
