#pragma once

#include "platform/store/RecordStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The in-memory lists that mirror an open collection: one row per live entry
// (ALLQUEUE), the rows of the shown tab (TABQUEUE), the categories and the
// suppliers. Texts are Windows-1252 bytes without trailing blanks and sort in the
// language order of data/record/TextOrder.h: "alpha" before "Éditions" before "Zeta".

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

// The language order of the texts, trailing blanks ignored: <0, 0, >0. Only texts that are
// the same byte for byte (trailing blanks aside) compare equal.
int compareText(std::string_view a, std::string_view b);
bool sameText(std::string_view a, std::string_view b);

const std::string &displayedKey(const EntryRow &row, ListKey key);

// Sorts rows by one of their keys, keeping rows with equal keys in their order.
void sortRows(std::vector<EntryRow> &rows, ListKey key);
// The same, the work shared among `threads` threads (1 to 8) whatever the list's size; the
// order is the same for every count.
void sortRows(std::vector<EntryRow> &rows, ListKey key, std::size_t threads);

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
// The row of `pointer` (whose key is `keyText`) gives way to `row` in its sorted place, as an
// eraseRow and an insertSortedRow would leave them, moving only the rows between the two places.
void replaceRow(std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
                RecordPosition pointer, EntryRow row, RecordPosition pending);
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

// The lists of an open collection: ALLQUEUE, one row per live entry in the order of the list
// key, TABQUEUE, the rows of one category (or a search's results), the categories and the
// suppliers, and ACTQUEUE, which of the two row lists is shown. The sorted inserts keep a pending
// add's row (`pending`) at the end.
class EntryLists {
public:
    const std::vector<EntryRow> &allRows() const { return ALLQUEUE; }
    const std::vector<EntryRow> &tabRows() const { return TABQUEUE; }
    const std::vector<std::string> &categories() const { return CATEGORYQUEUE; }
    const std::vector<std::string> &suppliers() const { return ARTISTQUEUE; }
    ActiveList active() const { return ACTQUEUE; }
    void setActive(ActiveList active) { ACTQUEUE = active; }
    // The rows of the list shown: ALLQUEUE or TABQUEUE.
    const std::vector<EntryRow> &activeRows() const;

    // Everything emptied, as before a collection is read.
    void clear();
    // A collection as read: its rows in file order and its categories and suppliers in any
    // order, with repeats. The rows are sorted by `order`, the texts sorted and made unique.
    void assign(std::vector<EntryRow> rows, std::vector<std::string> categories,
                std::vector<std::string> suppliers, ListKey order);

    // The row of an entry into ALLQUEUE, and into TABQUEUE too when `tabToo`.
    void INSERTQUEUE(const EntryRow &row, ListKey order, RecordPosition pending, bool tabToo);
    // TABQUEUE afresh: the rows of ALLQUEUE in `category`.
    void BUILDTABQUEUE(std::string_view category);
    // The same, the work shared among `threads` threads (1 to 8) whatever the list's size.
    void BUILDTABQUEUE(std::string_view category, std::size_t threads);
    // Search results in place of TABQUEUE.
    void showFound(std::vector<EntryRow> rows) { TABQUEUE = std::move(rows); }
    void clearTab() { TABQUEUE.clear(); }
    // A blank row at the end of the list shown, for a pending add.
    void appendPendingRow(RecordPosition pointer);
    // True when the text was new and has been inserted.
    bool INSERTCATEGORY(std::string_view category);
    bool INSERTARTIST(std::string_view supplier);
    // True when the category was there and has gone.
    bool DELETECATEGORY(std::string_view category);
    // DELETEQUEUE: the rows of the entry at `pointer`, whose list key is `keyText`, leave
    // ALLQUEUE (and TABQUEUE when `tabToo`).
    void removeEntryRows(RecordPosition pointer, std::string_view keyText, ListKey order,
                         RecordPosition pending, bool tabToo);
    // The rows of the entry at `pointer` (list key `keyText`) replaced by `row`: in ALLQUEUE, and
    // in TABQUEUE as far as the tab held the old one (`inTab`) and takes the new (`intoTab`).
    void replaceEntryRows(RecordPosition pointer, std::string_view keyText, const EntryRow &row,
                          ListKey order, RecordPosition pending, bool inTab, bool intoTab);
    void sortAllQueue(ListKey order);

private:
    std::vector<EntryRow> ALLQUEUE;
    std::vector<EntryRow> TABQUEUE;
    std::vector<std::string> CATEGORYQUEUE;
    std::vector<std::string> ARTISTQUEUE;
    ActiveList ACTQUEUE;
};

} // namespace vantrel
