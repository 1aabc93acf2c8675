/*
 * Keeps the numbering that ties a sheet's columns to the fields of an entry. One index runs
 * through the whole code: the caption slots less one, then the notes, the system requirements and
 * the picture. Headings are turned into these indexes through fieldOfHeading, which both
 * matchHeadings and parseColumnMap rely on, so a name typed by the user and a name in a sheet are
 * read alike. The tables are constant and every function depends only on its arguments and the
 * captions passed in.
 */
#include "data/services/SpreadsheetColumns.h"

#include <QRegularExpression>

#include <array>

namespace vantrel::sheet {

namespace {

const std::array<SheetField, kSheetFieldCount> &fields()
{
    // Built at the first call and kept, so the references handed out by sheetField stay good for
    // the rest of the run.
    static const std::array<SheetField, kSheetFieldCount> table = [] {
        std::array<SheetField, kSheetFieldCount> t{};
        for (int slot = 1; slot <= kCaptionSlots; ++slot) {
            const Field f = fieldOfSlot(slot);
            ValueKind kind = ValueKind::Text;
            if (f == Field::VALUE || f == Field::BUYPRICE)
                kind = ValueKind::Amount;
            else if (f == Field::COPYDATE || f == Field::LENDDATE)
                kind = ValueKind::Date;
            // Slots count from 1 and indexes from 0: slot 1 is index 0, which the import treats as
            // the title.
            t[static_cast<std::size_t>(slot - 1)] = {f, kind};
        }
        t[kCaptionSlots] = {Field::CONTENTS, ValueKind::LongText};
        t[kCaptionSlots + 1] = {Field::SONGS, ValueKind::LongText};
        t[kCaptionSlots + 2] = {Field::GRAPHICFILE, ValueKind::Text};
        return t;
    }();
    return table;
}

// Must stay in the order of the last three rows of the table in fields(), since both are reached
// by the index less kCaptionSlots.
const char *const kExtraHeadings[] = {"Notes", "System Requirements", "Picture"};

// Names other programs and people give these columns, by slot (or by the extra columns
// after them), compared as fieldOfHeading compares.
struct CommonName {
    int index;
    const char *name;
};
// The names must be written as comparable() leaves them, or they can't match: "serialnumber", not
// "Serial Number". A hyphen isn't dropped there, hence "e-mail" with its own.
constexpr CommonName kCommonNames[] = {
    {0, "name"},
    {0, "product"},
    {0, "software"},
    {0, "program"},
    {0, "application"},
    {0, "app"},
    {1, "type"},
    {1, "genre"},
    {2, "vendor"},
    {2, "publisher"},
    {2, "manufacturer"},
    {2, "developer"},
    {2, "maker"},
    {2, "company"},
    {3, "place"},
    {3, "shelf"},
    {4, "serial"},
    {4, "serialnumber"},
    {4, "serialno"},
    {4, "licensekey"},
    {4, "productkey"},
    {4, "license"},
    {5, "version"},
    {5, "revision"},
    {5, "rev"},
    {7, "currentvalue"},
    {7, "worth"},
    {8, "e-mail"},
    {8, "mail"},
    {9, "installed"},
    {9, "installationdate"},
    {10, "medium"},
    {10, "format"},
    {13, "price"},
    {13, "cost"},
    {13, "purchaseprice"},
    {13, "paid"},
    {14, "owner"},
    {15, "purchasedate"},
    {15, "datepurchased"},
    {15, "purchased"},
    {15, "bought"},
    {18, "note"},
    {18, "comments"},
    {18, "comment"},
    {18, "description"},
    {19, "requirements"},
    {19, "systemrequirements"},
    {20, "image"},
    {20, "graphic"},
    {20, "picturefile"},
    {20, "graphicfile"},
};

// Letters in lower case without blanks, "#", "." or a closing colon: "Serial #:" is "serial".
QString comparable(const QString &text)
{
    QString out;
    for (QChar c : text) {
        // These are dropped wherever they stand, not just at the end, so "Serial_No." becomes
        // "serialno".
        if (c.isSpace() || c == QLatin1Char('#') || c == QLatin1Char(':') ||
            c == QLatin1Char('.') || c == QLatin1Char('_'))
            continue;
        out += c.toLower();
    }
    return out;
}

} // namespace

const SheetField &sheetField(int index)
{
    // An index out of range is clamped, so kNoField would give the title's field; callers have to
    // test for it first.
    return fields()[static_cast<std::size_t>(std::clamp(index, 0, kSheetFieldCount - 1))];
}

QString sheetFieldName(int index, const FieldCaptions &captions)
{
    if (index < kCaptionSlots)
        return captions.caption(index + 1);
    return QString::fromLatin1(kExtraHeadings[index - kCaptionSlots]);
}

QStringList headingRow(const FieldCaptions &captions)
{
    QStringList row;
    for (int i = 0; i < kSheetFieldCount; ++i)
        row << sheetFieldName(i, captions);
    return row;
}

int fieldOfHeading(const QString &heading, const FieldCaptions &captions)
{
    const QString name = comparable(heading);
    // A heading such as "#" or a blank cell leaves nothing to compare, and would otherwise match a
    // caption that also comes down to nothing.
    if (name.isEmpty())
        return kNoField;
    // The order of the four searches settles clashes, and the user's current captions win. With
    // slot 5 captioned "Vendor", the heading "Vendor" gives index 4, although the common names
    // would give 2.
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        if (comparable(captions.caption(slot)) == name)
            return slot - 1;
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        if (comparable(defaultCaption(slot)) == name)
            return slot - 1;
    for (int i = 0; i < 3; ++i)
        if (comparable(QString::fromLatin1(kExtraHeadings[i])) == name)
            return kCaptionSlots + i;
    for (const CommonName &common : kCommonNames)
        if (name == QLatin1String(common.name))
            return common.index;
    return kNoField;
}

ColumnMap matchHeadings(const QStringList &headings, const FieldCaptions &captions)
{
    ColumnMap map(static_cast<std::size_t>(headings.size()), kNoField);
    std::array<bool, kSheetFieldCount> taken{};
    for (qsizetype column = 0; column < headings.size(); ++column) {
        const int field = fieldOfHeading(headings[column], captions);
        // A later column for the same field stays kNoField: "Name" and "Product" side by side,
        // both index 0 by the common names, give the field to "Name" alone.
        if (field == kNoField || taken[static_cast<std::size_t>(field)])
            continue;
        taken[static_cast<std::size_t>(field)] = true;
        map[static_cast<std::size_t>(column)] = field;
    }
    return map;
}

bool isHeadingRow(const QStringList &cells, const FieldCaptions &captions)
{
    int filled = 0;
    int named = 0;
    for (const QString &cell : cells) {
        if (cell.trimmed().isEmpty())
            continue;
        ++filled;
        if (fieldOfHeading(cell, captions) != kNoField)
            ++named;
    }
    // Doubling avoids a rounded division: 2 names in 4 filled cells pass (4 >= 4), 1 in 3 doesn't
    // (2 < 3). A row of blanks would pass as 0 >= 0 but for the first test.
    return named > 0 && named * 2 >= filled;
}

ColumnMap parseColumnMap(const QString &text, const FieldCaptions &captions, QString &error,
                         int columnCount)
{
    error.clear();
    ColumnMap map(static_cast<std::size_t>(std::max(columnCount, 0)), kNoField);
    std::array<bool, kSheetFieldCount> taken{};
    // The name is matched greedily, so the last "=" divides the item: "A=B=3" is the name "A=B"
    // and column 3. Three digits at most also keep the map below 1000 columns.
    static const QRegularExpression item(QStringLiteral("^\\s*(.*\\S)\\s*=\\s*(\\d{1,3})\\s*$"));
    const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty()) {
        error = QStringLiteral("no columns named (say e.g. \"Title=1,Supplier=3\")");
        return {};
    }
    for (const QString &one : items) {
        const QRegularExpressionMatch m = item.match(one);
        if (!m.hasMatch()) {
            error = QStringLiteral("'%1' is not FIELD=COLUMN").arg(one.trimmed());
            return {};
        }
        const int field = fieldOfHeading(m.captured(1), captions);
        if (field == kNoField) {
            error = QStringLiteral("no field is called '%1'").arg(m.captured(1));
            return {};
        }
        const int column = m.captured(2).toInt();
        if (column < 1) {
            error = QStringLiteral("columns count from 1 ('%1')").arg(one.trimmed());
            return {};
        }
        if (taken[static_cast<std::size_t>(field)]) {
            error = QStringLiteral("%1 is given twice").arg(sheetFieldName(field, captions));
            return {};
        }
        // The map grows to the highest column named and fills the gap with kNoField.
        // "Title=1,Supplier=3" with no columnCount goes from one column to three, the second
        // unmatched.
        if (static_cast<std::size_t>(column) > map.size())
            map.resize(static_cast<std::size_t>(column), kNoField);
        if (map[static_cast<std::size_t>(column - 1)] != kNoField) {
            error = QStringLiteral("column %1 is given twice").arg(column);
            return {};
        }
        taken[static_cast<std::size_t>(field)] = true;
        map[static_cast<std::size_t>(column - 1)] = field;
    }
    return map;
}

QString columnMapText(const ColumnMap &map, const FieldCaptions &captions)
{
    QStringList items;
    // Unmatched columns are left out, so those at the end are lost from the text; parseColumnMap
    // needs columnCount to give the same length back.
    for (std::size_t column = 0; column < map.size(); ++column)
        if (map[column] != kNoField)
            items << QStringLiteral("%1=%2")
                         .arg(sheetFieldName(map[column], captions))
                         .arg(column + 1);
    return items.join(QLatin1Char(','));
}

} // namespace vantrel::sheet
