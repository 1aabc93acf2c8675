#pragma once

#include "platform/RecordStore.h"
#include "platform/gui/Window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The main window's in-memory lists that mirror the collection: one row per
// live entry (ALLQUEUE), the rows of the shown tab (TABQUEUE), the categories
// and the suppliers. Texts are Windows-1252 bytes without trailing blanks and
// sort in byte order with trailing blanks ignored, so "Zeta" sorts before "alpha".

namespace vantrel {

// A row of ALLQUEUE; TABQUEUE rows use the first five fields.
struct EntryRow {
    RecordPosition pointer = 0; // record position of the entry in the collection file
    std::string sortKey;        // find results: the row text
    std::string starKey;        // the entry's MOV:ARTISTKEY
    std::string titleKey;       // the entry's MOV:TITLEKEY
    std::uint8_t keyType = 0;
    std::string category; // ALLQUEUE only
};

// Which field of a row is its text in the list.
enum class ListKey : std::uint8_t { TitleKey, StarKey, SortKey };
enum class ListId : std::uint8_t { All, Tab };

// ACTQUEUE: the list the list control shows and the field it shows of each row.
struct ActiveList {
    ListId list = ListId::All;
    ListKey key = ListKey::TitleKey;
};

// Byte order of the texts as if both were padded with blanks: <0, 0, >0.
int compareText(std::string_view a, std::string_view b);
bool sameText(std::string_view a, std::string_view b);

const std::string &displayedKey(const EntryRow &row, ListKey key);

// Sorts rows by one of their keys, keeping rows with equal keys in their order.
void sortRows(std::vector<EntryRow> &rows, ListKey key);

// Entry lists are sorted by their displayed key, apart from the blank row of a pending
// add (the row of `pending`, when it is not 0), which stands at the end. Rows of equal
// keys keep the order in which they came.
//
// Inserts `row` after the rows of an equal key, before a pending add's row.
void insertSortedRow(std::vector<EntryRow> &rows, ListKey key, EntryRow row,
                     RecordPosition pending);
// Removes the row of `pointer`, looked for among the rows of `keyText` first.
void eraseRow(std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
              RecordPosition pointer, RecordPosition pending);
// The position of the first row whose key is `keyText`, or -1.
std::int64_t firstRowOf(const std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
                        RecordPosition pending);

// Sorted lists of distinct texts (CATEGORYQUEUE, ARTISTQUEUE).
// True when `text` was not in the list and has been inserted in sorted place.
bool insertSortedText(std::vector<std::string> &list, std::string_view text);
// Position of `text`, or -1.
std::int64_t findSortedText(const std::vector<std::string> &list, std::string_view text);
// Sorts and removes repeats, for lists collected unsorted.
void sortUniqueTexts(std::vector<std::string> &list);

// The rows of an entry list through one of their keys, for the list control.
class EntryListSource : public gui::ListSource {
public:
    void show(const std::vector<EntryRow> *rows, ListKey key);
    std::int64_t rowCount() const override;
    QString rowText(std::int64_t row) const override;

private:
    const std::vector<EntryRow> *m_rows = nullptr;
    ListKey m_key = ListKey::TitleKey;
};

// A sorted text list for a drop-down.
class TextListSource : public gui::ListSource {
public:
    explicit TextListSource(const std::vector<std::string> &rows) : m_rows(rows) {}
    std::int64_t rowCount() const override;
    QString rowText(std::int64_t row) const override;

private:
    const std::vector<std::string> &m_rows;
};

} // namespace vantrel
