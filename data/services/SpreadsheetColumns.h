#pragma once

#include "data/record/EntryRecord.h"
#include "data/services/FieldCaptions.h"

#include <QString>
#include <QStringList>

#include <vector>

// The columns of a spreadsheet of the collection: the eighteen labelled fields in slot
// order, then the notes, the system requirements and the picture file. The export writes
// them in that order under the current captions; the import matches a sheet's columns to
// them by their headings or by what the user says.

namespace vantrel::sheet {

enum class ValueKind : std::uint8_t { Text, LongText, Amount, Date };

inline constexpr int kSheetFieldCount = kCaptionSlots + 3;
// The index of "no field": the column is not imported.
inline constexpr int kNoField = -1;

struct SheetField {
    Field field;
    ValueKind kind;
};

// Index 0 .. kSheetFieldCount - 1.
const SheetField &sheetField(int index);
// The current caption of a slot, or "Notes", "System Requirements", "Picture".
QString sheetFieldName(int index, const FieldCaptions &captions);
// The export's heading row.
QStringList headingRow(const FieldCaptions &captions);

// For each column of a sheet, the index of the field it fills, or kNoField.
using ColumnMap = std::vector<int>;

// The field a heading names: the current caption, the default caption, the export's
// heading or a name other programs use ("Name", "Vendor", "Price", "Serial", ...),
// letters in any case, blanks and a closing colon ignored; kNoField when none.
int fieldOfHeading(const QString &heading, const FieldCaptions &captions);
// The columns of a heading row matched to fields, each field to its first column only.
ColumnMap matchHeadings(const QStringList &headings, const FieldCaptions &captions);
// Whether a sheet's first row holds headings rather than an entry: at least half of its
// non-blank cells name a field, and at least one does.
bool isHeadingRow(const QStringList &cells, const FieldCaptions &captions);

// "Title=1,Supplier=3": a field's name (as fieldOfHeading reads it) and its column number
// from 1. Empty `error` when it reads; the map then has `columnCount` columns or as many
// as the highest column named.
ColumnMap parseColumnMap(const QString &text, const FieldCaptions &captions, QString &error,
                         int columnCount = 0);
// The same form back, under the current captions.
QString columnMapText(const ColumnMap &map, const FieldCaptions &captions);

} // namespace vantrel::sheet
