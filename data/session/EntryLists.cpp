#include "data/session/EntryLists.h"

#include "data/record/TextOrder.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace vantrel {

// ---------------------------------------------------------------------------
// Texts and lists

int compareText(std::string_view a, std::string_view b)
{
    return textorder::compare(a, b);
}

bool sameText(std::string_view a, std::string_view b)
{
    // Equal in the language order is equal byte for byte, trailing blanks aside: that is
    // quicker said directly.
    const std::string_view shorter = a.size() <= b.size() ? a : b;
    const std::string_view longer = a.size() <= b.size() ? b : a;
    if (longer.substr(0, shorter.size()) != shorter)
        return false;
    return longer.find_first_not_of(' ', shorter.size()) == std::string_view::npos;
}

const std::string &displayedKey(const EntryRow &row, ListKey key)
{
    switch (key) {
    case ListKey::TitleKey:
        return row.titleKey;
    case ListKey::StarKey:
        return row.starKey;
    case ListKey::SortKey:
        return row.sortKey;
    }
    return row.titleKey;
}

namespace {

bool textLess(const std::string &a, const std::string &b)
{
    return compareText(a, b) < 0;
}

// The first 16 primary weights of a text: most comparisons are settled by them without
// reaching the text itself.
struct SortItem {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t index;
};

} // namespace

void sortRows(std::vector<EntryRow> &rows, ListKey key)
{
    std::vector<SortItem> items;
    items.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const textorder::PrimaryPrefix prefix =
            textorder::primaryPrefix(displayedKey(rows[i], key));
        items.push_back(SortItem{prefix.high, prefix.low, static_cast<std::uint32_t>(i)});
    }
    // Equal keys keep their order by the index that ends every comparison, so the quicker
    // unstable sort gives the stable order.
    std::sort(items.begin(), items.end(), [&rows, key](const SortItem &a, const SortItem &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        if (const int c =
                compareText(displayedKey(rows[a.index], key), displayedKey(rows[b.index], key));
            c != 0)
            return c < 0;
        return a.index < b.index;
    });
    std::vector<EntryRow> sorted;
    sorted.reserve(rows.size());
    for (const SortItem &item : items)
        sorted.push_back(std::move(rows[item.index]));
    rows = std::move(sorted);
}

bool insertSortedText(std::vector<std::string> &list, std::string_view text)
{
    const auto at = std::lower_bound(
        list.begin(), list.end(), text,
        [](const std::string &row, std::string_view t) { return compareText(row, t) < 0; });
    if (at != list.end() && sameText(*at, text))
        return false;
    list.insert(at, std::string(text));
    return true;
}

std::int64_t findSortedText(const std::vector<std::string> &list, std::string_view text)
{
    const auto at = std::lower_bound(
        list.begin(), list.end(), text,
        [](const std::string &row, std::string_view t) { return compareText(row, t) < 0; });
    if (at == list.end() || !sameText(*at, text))
        return -1;
    return at - list.begin();
}

void sortUniqueTexts(std::vector<std::string> &list)
{
    std::stable_sort(list.begin(), list.end(), textLess);
    list.erase(
        std::unique(list.begin(), list.end(),
                    [](const std::string &a, const std::string &b) { return sameText(a, b); }),
        list.end());
}

namespace {

// Where the sorted rows end: before a pending add's row.
std::vector<EntryRow>::const_iterator sortedEnd(const std::vector<EntryRow> &rows,
                                                RecordPosition pending)
{
    if (pending != 0 && !rows.empty() && rows.back().pointer == pending)
        return rows.end() - 1;
    return rows.end();
}

std::vector<EntryRow>::const_iterator firstNotBefore(const std::vector<EntryRow> &rows, ListKey key,
                                                     std::string_view keyText,
                                                     RecordPosition pending)
{
    return std::lower_bound(rows.begin(), sortedEnd(rows, pending), keyText,
                            [key](const EntryRow &row, std::string_view text) {
                                return compareText(displayedKey(row, key), text) < 0;
                            });
}

} // namespace

void insertSortedRow(std::vector<EntryRow> &rows, ListKey key, EntryRow row, RecordPosition pending)
{
    const auto at = std::upper_bound(
        rows.cbegin(), sortedEnd(rows, pending), row, [key](const EntryRow &a, const EntryRow &b) {
            return compareText(displayedKey(a, key), displayedKey(b, key)) < 0;
        });
    rows.insert(at, std::move(row));
}

void eraseRow(std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
              RecordPosition pointer, RecordPosition pending)
{
    if (rows.empty())
        return;
    if (rows.back().pointer == pointer) { // a pending add's row, outside the sorted rows
        rows.pop_back();
        return;
    }
    const auto end = sortedEnd(rows, pending);
    for (auto at = firstNotBefore(rows, key, keyText, pending);
         at != end && sameText(displayedKey(*at, key), keyText); ++at)
        if (at->pointer == pointer) {
            rows.erase(at);
            return;
        }
    // Not where its key says: wherever it is.
    std::erase_if(rows, [pointer](const EntryRow &row) { return row.pointer == pointer; });
}

void replaceRow(std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
                RecordPosition pointer, EntryRow row, RecordPosition pending)
{
    const auto sortedCount = sortedEnd(rows, pending) - rows.cbegin();
    auto old = rows.begin() + (firstNotBefore(rows, key, keyText, pending) - rows.cbegin());
    const auto end = rows.begin() + sortedCount;
    while (old != end && sameText(displayedKey(*old, key), keyText) && old->pointer != pointer)
        ++old;
    if (old == end || old->pointer != pointer) {
        // Not among the sorted rows where its key says (a pending add's row, or a key text out
        // of date): taken out wherever it is.
        eraseRow(rows, key, keyText, pointer, pending);
        insertSortedRow(rows, key, std::move(row), pending);
        return;
    }
    // After the rows of an equal key, as an insert would put it; the old row, still in its
    // place, counts among those before the new place when it stands before it.
    const auto at =
        std::upper_bound(rows.begin(), end, row, [key](const EntryRow &a, const EntryRow &b) {
            return compareText(displayedKey(a, key), displayedKey(b, key)) < 0;
        });
    if (at > old) {
        std::move(old + 1, at, old);
        *(at - 1) = std::move(row);
    } else {
        std::move_backward(at, old, old + 1);
        *at = std::move(row);
    }
}

std::int64_t firstRowOf(const std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
                        RecordPosition pending)
{
    const auto end = sortedEnd(rows, pending);
    const auto at = firstNotBefore(rows, key, keyText, pending);
    if (at != end && sameText(displayedKey(*at, key), keyText))
        return at - rows.begin();
    // Only a pending add's row is left, after all the sorted ones.
    if (end != rows.end() && sameText(displayedKey(rows.back(), key), keyText))
        return static_cast<std::int64_t>(rows.size()) - 1;
    return -1;
}

// ---------------------------------------------------------------------------
// The lists of an open collection

const std::vector<EntryRow> &EntryLists::activeRows() const
{
    return ACTQUEUE.list == ListId::All ? ALLQUEUE : TABQUEUE;
}

void EntryLists::clear()
{
    ALLQUEUE.clear();
    TABQUEUE.clear();
    CATEGORYQUEUE.clear();
    ARTISTQUEUE.clear();
}

void EntryLists::assign(std::vector<EntryRow> rows, std::vector<std::string> categories,
                        std::vector<std::string> suppliers, ListKey order)
{
    ALLQUEUE = std::move(rows);
    CATEGORYQUEUE = std::move(categories);
    ARTISTQUEUE = std::move(suppliers);
    sortUniqueTexts(CATEGORYQUEUE);
    sortUniqueTexts(ARTISTQUEUE);
    sortAllQueue(order);
}

void EntryLists::INSERTQUEUE(const EntryRow &row, ListKey order, RecordPosition pending,
                             bool tabToo)
{
    if (tabToo) {
        EntryRow tabRow = row;
        tabRow.category.clear(); // TABQUEUE rows carry no category
        insertSortedRow(TABQUEUE, order, std::move(tabRow), pending);
    }
    insertSortedRow(ALLQUEUE, order, row, pending);
}

void EntryLists::BUILDTABQUEUE(std::string_view category)
{
    TABQUEUE.clear();
    for (const EntryRow &row : ALLQUEUE)
        if (sameText(row.category, category))
            TABQUEUE.push_back(
                EntryRow{row.pointer, row.sortKey, row.starKey, row.titleKey, row.keyType, {}});
}

void EntryLists::appendPendingRow(RecordPosition pointer)
{
    EntryRow row;
    row.pointer = pointer;
    (ACTQUEUE.list == ListId::All ? ALLQUEUE : TABQUEUE).push_back(std::move(row));
}

bool EntryLists::INSERTCATEGORY(std::string_view category)
{
    return !category.empty() && insertSortedText(CATEGORYQUEUE, category);
}

bool EntryLists::INSERTARTIST(std::string_view supplier)
{
    return !supplier.empty() && insertSortedText(ARTISTQUEUE, supplier);
}

bool EntryLists::DELETECATEGORY(std::string_view category)
{
    const std::int64_t index = findSortedText(CATEGORYQUEUE, category);
    if (index < 0)
        return false;
    CATEGORYQUEUE.erase(CATEGORYQUEUE.begin() + index);
    return true;
}

void EntryLists::removeEntryRows(RecordPosition pointer, std::string_view keyText, ListKey order,
                                 RecordPosition pending, bool tabToo)
{
    eraseRow(ALLQUEUE, order, keyText, pointer, pending);
    if (tabToo)
        eraseRow(TABQUEUE, order, keyText, pointer, pending);
}

void EntryLists::replaceEntryRows(RecordPosition pointer, std::string_view keyText,
                                  const EntryRow &row, ListKey order, RecordPosition pending,
                                  bool inTab, bool intoTab)
{
    if (intoTab) {
        EntryRow tabRow = row;
        tabRow.category.clear(); // TABQUEUE rows carry no category
        if (inTab)
            replaceRow(TABQUEUE, order, keyText, pointer, std::move(tabRow), pending);
        else
            insertSortedRow(TABQUEUE, order, std::move(tabRow), pending);
    } else if (inTab) {
        eraseRow(TABQUEUE, order, keyText, pointer, pending);
    }
    replaceRow(ALLQUEUE, order, keyText, pointer, row, pending);
}

void EntryLists::sortAllQueue(ListKey order)
{
    sortRows(ALLQUEUE, order);
}

} // namespace vantrel
