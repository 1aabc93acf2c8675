#include "data/session/EntryLists.h"

#include "data/record/TextOrder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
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

// A row's place in a sort: the first 32 primary weights of its key, which settle most
// comparisons without reaching the text (keys that start alike, as a supplier's do, mostly come
// apart within them), then the key itself, read where the row holds it, and the row's
// position, which orders equal keys as they came.
struct SortItem {
    std::uint64_t weights[4];
    const char *text;
    std::uint32_t size;
    std::uint32_t index;
};

SortItem sortItem(const std::string &text, std::size_t index)
{
    const textorder::PrimaryWeights32 w = textorder::primaryWeights32(text);
    return SortItem{{w.words[0], w.words[1], w.words[2], w.words[3]},
                    text.data(),
                    static_cast<std::uint32_t>(text.size()),
                    static_cast<std::uint32_t>(index)};
}

bool itemLess(const SortItem &a, const SortItem &b)
{
    for (int i = 0; i < 4; ++i)
        if (a.weights[i] != b.weights[i])
            return a.weights[i] < b.weights[i];
    if (const int c = compareText({a.text, a.size}, {b.text, b.size}); c != 0)
        return c < 0;
    return a.index < b.index;
}

// A large list is sorted side by side: its items are dealt into buckets between splitters
// drawn from a sample, the buckets sorted by whichever thread is free, and the rows moved
// into their places likewise. The comparison orders every pair of rows, so however the work
// is shared the result is the one order of a stable sort.
constexpr std::size_t kRowsForSideBySide = 65536;
constexpr std::size_t kBucketsPerThread = 4;
constexpr std::size_t kSamplesPerBucket = 64;
// The most threads a pass shares its work among (a sort's bucket numbers are kept in a byte).
constexpr std::size_t kMostThreads = 8;

// The threads a pass over `rows` rows shares its work among.
std::size_t threadsFor(std::size_t rows)
{
    if (rows < kRowsForSideBySide)
        return 1;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

// Runs work(part) for every part in 0..parts-1 on up to `threads` threads, each taking the
// next part not yet taken. The first exception of any part ends the work and is thrown here.
template <typename Work> void sideBySide(std::size_t threads, std::size_t parts, const Work &work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failed;
    std::exception_ptr failure;
    const auto run = [&]() noexcept {
        try {
            for (std::size_t part; (part = next.fetch_add(1)) < parts;)
                work(part);
        } catch (...) {
            const std::lock_guard lock(failed);
            if (!failure)
                failure = std::current_exception();
            next = parts;
        }
    };
    std::vector<std::thread> others;
    try {
        for (std::size_t i = 1; i < std::min(threads, parts); ++i)
            others.emplace_back(run);
    } catch (const std::system_error &) {
        // No more threads to be had: the ones there are, and this one, take the rest.
    }
    run();
    for (std::thread &t : others)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Runs work(part, begin, end) for the `threads` parts of 0..n, as even as they come, side by
// side.
template <typename Work> void overParts(std::size_t threads, std::size_t n, const Work &work)
{
    sideBySide(threads, threads,
               [&](std::size_t part) { work(part, n * part / threads, n * (part + 1) / threads); });
}

// The rows and texts a sort reads lie all over memory once rows have moved: each is asked for
// a few steps before it is needed, so that the waits overlap.
constexpr std::size_t kAhead = 16;

void prefetch([[maybe_unused]] const void *at)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#endif
}

void prefetchRow(const EntryRow &row)
{
    const auto *at = reinterpret_cast<const char *>(&row);
    for (std::size_t line = 0; line < sizeof(EntryRow); line += 64)
        prefetch(at + line);
}

// Lists of items are left unset until written, side by side: the zeroing of a new vector
// would take a thread as long as the writing takes them all.
using SortItems = std::unique_ptr<SortItem[]>;

using Places = std::unique_ptr<std::uint32_t[]>;

// Sorts the items from `first` to `last` and writes their rows' old places, in that order, from
// `places` on.
void sortIntoPlaces(SortItem *first, SortItem *last, std::uint32_t *places)
{
    std::sort(first, last, itemLess);
    for (const SortItem *item = first; item != last; ++item)
        *places++ = item->index;
}

// The rows' old places in their sorted order, from the items of a list large enough to share
// the work (which go as soon as they have been dealt out).
Places sortedPlacesSideBySide(SortItems items, std::size_t n, std::size_t threads)
{
    const std::size_t buckets = threads * kBucketsPerThread;

    // Splitters from an even sample: bucket b holds the items from splitter b-1 up to b.
    std::vector<SortItem> sample;
    const std::size_t samples = buckets * kSamplesPerBucket;
    sample.reserve(samples);
    for (std::size_t i = 0; i < samples; ++i)
        sample.push_back(items[(2 * i + 1) * n / (2 * samples)]);
    std::sort(sample.begin(), sample.end(), itemLess);
    std::vector<SortItem> splitters;
    for (std::size_t b = 1; b < buckets; ++b)
        splitters.push_back(sample[b * kSamplesPerBucket]);

    // Each part's items counted into buckets, then dealt out at their bucket's offsets.
    const auto bucketOf = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    std::vector<std::size_t> counts(threads * buckets, 0);
    overParts(threads, n, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::size_t *count = &counts[part * buckets];
        for (std::size_t i = begin; i < end; ++i) {
            const auto b = static_cast<std::uint8_t>(
                std::upper_bound(splitters.begin(), splitters.end(), items[i], itemLess) -
                splitters.begin());
            bucketOf[i] = b;
            ++count[b];
        }
    });
    std::vector<std::size_t> bucketStart(buckets + 1, 0);
    std::vector<std::size_t> offsets(threads * buckets);
    std::size_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketStart[b] = at;
        for (std::size_t part = 0; part < threads; ++part) {
            offsets[part * buckets + b] = at;
            at += counts[part * buckets + b];
        }
    }
    bucketStart[buckets] = at;
    SortItems dealt = std::make_unique_for_overwrite<SortItem[]>(n);
    overParts(threads, n, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::size_t *offset = &offsets[part * buckets];
        for (std::size_t i = begin; i < end; ++i)
            dealt[offset[bucketOf[i]]++] = items[i];
    });
    items.reset();

    // The largest buckets first, so that no thread is left with a long one at the end.
    std::vector<std::size_t> order(buckets);
    for (std::size_t b = 0; b < buckets; ++b)
        order[b] = b;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return bucketStart[x + 1] - bucketStart[x] > bucketStart[y + 1] - bucketStart[y];
    });
    Places places = std::make_unique_for_overwrite<std::uint32_t[]>(n);
    sideBySide(threads, buckets, [&](std::size_t i) {
        const std::size_t b = order[i];
        sortIntoPlaces(&dealt[bucketStart[b]], &dealt[bucketStart[b + 1]], &places[bucketStart[b]]);
    });
    return places;
}

} // namespace

void sortRows(std::vector<EntryRow> &rows, ListKey key)
{
    sortRows(rows, key, threadsFor(rows.size()));
}

void sortRows(std::vector<EntryRow> &rows, ListKey key, std::size_t threads)
{
    const std::size_t n = rows.size();
    if (n < 2)
        return;
    threads = std::clamp<std::size_t>(threads, 1, kMostThreads);

    SortItems items = std::make_unique_for_overwrite<SortItem[]>(n);
    overParts(threads, n, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kAhead < end)
                prefetch(displayedKey(rows[i + kAhead], key).data());
            items[i] = sortItem(displayedKey(rows[i], key), i);
        }
    });
    // Only the rows' old places are kept from the sort, so that a load's peak of memory stays
    // below what the items and the scratch space below would take together.
    Places from;
    if (threads == 1) {
        from = std::make_unique_for_overwrite<std::uint32_t[]>(n);
        sortIntoPlaces(&items[0], &items[n], &from[0]);
        items.reset();
    } else {
        from = sortedPlacesSideBySide(std::move(items), n, threads);
    }

    // Each row moved twice, into a scratch space and back to its place, rather than into a
    // new list: a million rows built blank and torn down after would take longer than the sort
    // (and on one thread).
    std::allocator<EntryRow> allocator;
    EntryRow *const scratch = allocator.allocate(n);
    overParts(threads, n, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j) {
            if (j + kAhead < end)
                prefetchRow(rows[from[j + kAhead]]);
            std::construct_at(scratch + j, std::move(rows[from[j]]));
        }
    });
    overParts(threads, n, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j) {
            rows[j] = std::move(scratch[j]);
            std::destroy_at(scratch + j);
        }
    });
    allocator.deallocate(scratch, n);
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
    BUILDTABQUEUE(category, threadsFor(ALLQUEUE.size()));
}

void EntryLists::BUILDTABQUEUE(std::string_view category, std::size_t threads)
{
    // The rows of the category found by parts side by side, then copied likewise: on a large
    // collection both the pass over every row and the copies of the texts take a while.
    const std::size_t n = ALLQUEUE.size();
    threads = std::clamp<std::size_t>(threads, 1, kMostThreads);
    std::vector<std::vector<std::size_t>> found(threads);
    overParts(threads, n, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (sameText(ALLQUEUE[i].category, category))
                found[part].push_back(i);
    });
    std::vector<std::size_t> start(threads + 1, 0);
    for (std::size_t part = 0; part < threads; ++part)
        start[part + 1] = start[part] + found[part].size();
    TABQUEUE.clear();
    TABQUEUE.resize(start[threads]);
    sideBySide(threads, threads, [&](std::size_t part) {
        const std::vector<std::size_t> &rows = found[part];
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (k + kAhead < rows.size())
                prefetchRow(ALLQUEUE[rows[k + kAhead]]);
            const EntryRow &row = ALLQUEUE[rows[k]];
            EntryRow &tabRow = TABQUEUE[start[part] + k];
            tabRow.pointer = row.pointer;
            tabRow.sortKey = row.sortKey;
            tabRow.starKey = row.starKey;
            tabRow.titleKey = row.titleKey;
            tabRow.keyType = row.keyType;
        }
    });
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
