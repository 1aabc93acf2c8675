// The in-memory lists of an open collection: the text order, sorted inserts around a pending
// add's row, removal by key, the category and supplier lists.

#include "data/session/EntryLists.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

EntryRow row(RecordPosition pointer, std::string title, std::string category = {})
{
    EntryRow r;
    r.pointer = pointer;
    r.titleKey = std::move(title);
    r.category = std::move(category);
    return r;
}

std::vector<RecordPosition> pointers(const std::vector<EntryRow> &rows)
{
    std::vector<RecordPosition> out;
    for (const EntryRow &r : rows)
        out.push_back(r.pointer);
    return out;
}

TEST(EntryListsTest, TextsCompareInTheLanguagesOrder)
{
    struct Case {
        const char *a;
        std::string b;
        int order;
    };
    const Case cases[] = {
        {"alpha", "Zeta", -1},                  // letters without regard to case
        {"apple", "Apple", -1},                 // case only between otherwise alike texts
        {"abc", "abc   ", 0},                   // trailing blanks do not count
        {"abc", std::string("abc\x01", 4), -1}, // a control character only breaks the tie
        {"abc", "abcd", -1},
        {"", "   ", 0},
        {"\xC9"
         "ditions",
         "Stra\xDF"
         "e",
         -1},                     // É with E
        {"\xD6mega", "Zeta", -1}, // Ö with O
        {"Editions",
         "\xC9"
         "ditions",
         -1}, // the plain letter before the accented one
        {"\xC9"
         "dition",
         "Editions", -1}, // the accent counts only between alike letters
        {"Stra\xDF"
         "e",
         "Strasz", -1},          // ß as ss
        {"9 Lives", "Able", -1}, // digits before letters
        {"\xFF"
         "es",
         "zoo", -1}, // ÿ with y
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(compareText(c.a, c.b), c.order);
        EXPECT_EQ(compareText(c.b, c.a), -c.order);
        EXPECT_EQ(sameText(c.a, c.b), c.order == 0);
    }
}

TEST(EntryListsTest, SortingByTheFirstLettersAgreesWithTheFullComparison)
{
    // Rows that share their first 16 letters, or differ only in accents or case, are settled
    // by the full comparison behind the quick one.
    const std::string stem = "Collection manager ";
    std::vector<EntryRow> rows{row(1, stem + "\xE9"
                                             "dition"),
                               row(2, stem + "Edition"),
                               row(3, "\xD6mega"),
                               row(4, stem + "edition"),
                               row(5, "Omega"),
                               row(6, "Zeta"),
                               row(7, stem + "Edition"),
                               row(8, "omega")};
    sortRows(rows, ListKey::TitleKey);
    EXPECT_EQ(pointers(rows), (std::vector<RecordPosition>{4, 2, 7, 1, 8, 5, 3, 6}));
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(compareText(rows[i - 1].titleKey, rows[i].titleKey), 0) << i;
}

TEST(EntryListsTest, SortedInsertKeepsEqualKeysInArrivalOrderAndThePendingRowLast)
{
    std::vector<EntryRow> rows{row(1, "APPLE"), row(2, "PEAR"), row(9, "")};
    const RecordPosition pending = 9;
    insertSortedRow(rows, ListKey::TitleKey, row(3, "PEAR"), pending);
    insertSortedRow(rows, ListKey::TitleKey, row(4, "ZULU"), pending);
    insertSortedRow(rows, ListKey::TitleKey, row(5, "APPLE"), pending);
    EXPECT_EQ(pointers(rows), (std::vector<RecordPosition>{1, 5, 2, 3, 4, 9}));

    // The first row of a text; the pending row is found only as the last resort.
    EXPECT_EQ(firstRowOf(rows, ListKey::TitleKey, "PEAR", pending), 2);
    EXPECT_EQ(firstRowOf(rows, ListKey::TitleKey, "", pending), 5);
    EXPECT_EQ(firstRowOf(rows, ListKey::TitleKey, "MANGO", pending), -1);

    // Without a pending add the blank row is an ordinary row and sorts first.
    std::vector<EntryRow> plain{row(9, "")};
    insertSortedRow(plain, ListKey::TitleKey, row(1, "APPLE"), 0);
    EXPECT_EQ(pointers(plain), (std::vector<RecordPosition>{9, 1}));
}

TEST(EntryListsTest, ARowIsRemovedByItsPointerEvenWhereItsKeyNoLongerSays)
{
    std::vector<EntryRow> rows{row(1, "APPLE"), row(2, "PEAR"), row(3, "PEAR"), row(4, "ZULU")};
    eraseRow(rows, ListKey::TitleKey, "PEAR", 3, 0);
    EXPECT_EQ(pointers(rows), (std::vector<RecordPosition>{1, 2, 4}));
    eraseRow(rows, ListKey::TitleKey, "BANANA", 1, 0); // a stale key text
    EXPECT_EQ(pointers(rows), (std::vector<RecordPosition>{2, 4}));
    eraseRow(rows, ListKey::TitleKey, "PEAR", 7, 0); // not listed: nothing goes
    EXPECT_EQ(pointers(rows), (std::vector<RecordPosition>{2, 4}));
}

// A save's row moves straight to its new place: the list ends as a removal and a sorted insert
// would leave it, whichever way the row moves and among rows of equal keys.
TEST(EntryListsTest, AReplacedRowEndsWhereARemovalAndAnInsertWouldPutIt)
{
    const std::vector<EntryRow> start = {row(1, "Apple"), row(2, "Fig"),  row(3, "Fig"),
                                         row(4, "Kiwi"),  row(5, "Pear"), row(9, "")};
    struct Case {
        RecordPosition pointer;
        const char *oldKey;
        const char *newKey;
        RecordPosition pending;
    };
    const Case cases[] = {
        {4, "Kiwi", "Kiwi", 0},   // the same key: it stays after its equals
        {2, "Fig", "Fig", 0},     // moves behind the other "Fig"
        {5, "Pear", "Banana", 0}, // to the left
        {1, "Apple", "Melon", 0}, // to the right
        {1, "Apple", "Zz", 9},    // to the end of the sorted rows, before a pending add's row
        {9, "", "Grape", 9},      // the pending add's row itself
        {4, "Stale", "Date", 0},  // a key text out of date
        {7, "Gone", "Plum", 0},   // no such row: only the insert
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.oldKey) + " -> " + c.newKey);
        std::vector<EntryRow> expected = start;
        eraseRow(expected, ListKey::TitleKey, c.oldKey, c.pointer, c.pending);
        insertSortedRow(expected, ListKey::TitleKey, row(20, c.newKey), c.pending);
        std::vector<EntryRow> replaced = start;
        replaceRow(replaced, ListKey::TitleKey, c.oldKey, c.pointer, row(20, c.newKey), c.pending);
        EXPECT_EQ(pointers(replaced), pointers(expected));
    }
}

TEST(EntryListsTest, ALoadSortsRowsAndTextsAndTheListsFollowEachChange)
{
    EntryLists lists;
    lists.assign({row(1, "PEAR", "Games"), row(2, "APPLE", "Business"), row(3, "FIG", "Games")},
                 {"Games", "Business", "Games"}, {"Zed", "Acme", "Zed"}, ListKey::TitleKey);
    EXPECT_EQ(pointers(lists.allRows()), (std::vector<RecordPosition>{2, 3, 1}));
    EXPECT_EQ(lists.categories(), (std::vector<std::string>{"Business", "Games"}));
    EXPECT_EQ(lists.suppliers(), (std::vector<std::string>{"Acme", "Zed"}));

    lists.BUILDTABQUEUE("Games");
    EXPECT_EQ(pointers(lists.tabRows()), (std::vector<RecordPosition>{3, 1}));
    EXPECT_TRUE(lists.tabRows()[0].category.empty()) << "tab rows carry no category";

    // A new entry of the shown category comes into both lists, in sorted place.
    lists.INSERTQUEUE(row(4, "GRAPE", "Games"), ListKey::TitleKey, 0, true);
    EXPECT_EQ(pointers(lists.allRows()), (std::vector<RecordPosition>{2, 3, 4, 1}));
    EXPECT_EQ(pointers(lists.tabRows()), (std::vector<RecordPosition>{3, 4, 1}));
    lists.removeEntryRows(3, "FIG", ListKey::TitleKey, 0, true);
    EXPECT_EQ(pointers(lists.allRows()), (std::vector<RecordPosition>{2, 4, 1}));
    EXPECT_EQ(pointers(lists.tabRows()), (std::vector<RecordPosition>{4, 1}));

    // The pending add's row goes at the end of the list shown.
    lists.setActive(ActiveList{ListId::Tab, ListKey::TitleKey});
    lists.appendPendingRow(8);
    EXPECT_EQ(lists.activeRows().back().pointer, 8);
    EXPECT_EQ(lists.allRows().size(), 3u);

    EXPECT_FALSE(lists.INSERTCATEGORY("Games"));
    EXPECT_FALSE(lists.INSERTCATEGORY("Games  ")); // trailing blanks: the same text
    EXPECT_FALSE(lists.INSERTCATEGORY(""));
    EXPECT_TRUE(lists.INSERTCATEGORY("Art"));
    EXPECT_TRUE(lists.DELETECATEGORY("Business"));
    EXPECT_FALSE(lists.DELETECATEGORY("Business"));
    EXPECT_EQ(lists.categories(), (std::vector<std::string>{"Art", "Games"}));
}

// Rows enough for the lists' work to be shared among threads, with keys that differ only past
// their first 16 or 32 letters, around a letter that counts as two, or only in trailing blanks,
// and many equal keys.
std::vector<EntryRow> largeList()
{
    const std::string longStem = "Supplier with a very long name, longer than ";
    std::vector<EntryRow> rows;
    for (int i = 0; i < 150000; ++i) {
        EntryRow row;
        row.pointer = i + 1;
        const int n = (i * 7919) % 5003;
        row.starKey = (n % 5 == 0 ? longStem : "Supplier with a long name ") +
                      std::to_string(n % 40) + " (" + std::to_string(n) + (n % 3 == 0 ? "  " : "") +
                      ")";
        row.titleKey = n % 7 == 0 ? "Sunbeam Softwar" + std::string(n % 2 ? "\xDF" : "s") +
                                        (n % 3 ? "z" : "t") + std::to_string(n % 5)
                       : n % 7 == 1 ? longStem + std::to_string(n % 11)
                                    : std::string(n % 2 == 0 ? "b" : "a") + std::to_string(n % 17);
        row.sortKey = "row " + std::to_string(i) + " of a list long enough to be kept apart";
        row.category = "Category " + std::to_string(i % 9);
        row.keyType = static_cast<std::uint8_t>(i % 3);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The thread counts the large lists' work is tried on, whatever the machine has: one thread,
// a few, and an uneven count.
constexpr std::size_t kThreadCounts[] = {1, 2, 3, 8};

// A list large enough to be sorted in parts side by side comes out as one stable sort of the
// whole would leave it, equal keys in the order they came in and every row whole.
TEST(EntryListsTest, ALargeListSortsAsOneStableSortOfTheWhole)
{
    const std::vector<EntryRow> rows = largeList();
    for (const ListKey key : {ListKey::StarKey, ListKey::TitleKey}) {
        std::vector<EntryRow> expected = rows;
        std::stable_sort(expected.begin(), expected.end(),
                         [key](const EntryRow &a, const EntryRow &b) {
                             return compareText(displayedKey(a, key), displayedKey(b, key)) < 0;
                         });
        for (const std::size_t threads : kThreadCounts) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            std::vector<EntryRow> sorted = rows;
            sortRows(sorted, key, threads);
            ASSERT_EQ(sorted.size(), expected.size());
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                ASSERT_EQ(sorted[i].pointer, expected[i].pointer) << "row " << i;
                ASSERT_EQ(sorted[i].sortKey, expected[i].sortKey) << "row " << i;
                ASSERT_EQ(sorted[i].starKey, expected[i].starKey) << "row " << i;
                ASSERT_EQ(sorted[i].titleKey, expected[i].titleKey) << "row " << i;
                ASSERT_EQ(sorted[i].category, expected[i].category) << "row " << i;
                ASSERT_EQ(sorted[i].keyType, expected[i].keyType) << "row " << i;
            }
        }
    }
}

// A category's tab on a large list: the category's rows in the list's order, without their
// category, as one pass over the list would collect them.
TEST(EntryListsTest, ALargeCategoryTabHoldsItsRowsInTheListsOrder)
{
    EntryLists lists;
    lists.assign(largeList(), {}, {}, ListKey::StarKey);
    for (const std::size_t threads : kThreadCounts) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        lists.BUILDTABQUEUE("Category 4", threads);
        std::vector<EntryRow> expected;
        for (const EntryRow &r : lists.allRows())
            if (r.category == "Category 4")
                expected.push_back(r);
        ASSERT_EQ(lists.tabRows().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const EntryRow &tab = lists.tabRows()[i];
            ASSERT_EQ(tab.pointer, expected[i].pointer) << "row " << i;
            ASSERT_EQ(tab.sortKey, expected[i].sortKey) << "row " << i;
            ASSERT_EQ(tab.starKey, expected[i].starKey) << "row " << i;
            ASSERT_EQ(tab.titleKey, expected[i].titleKey) << "row " << i;
            ASSERT_EQ(tab.keyType, expected[i].keyType) << "row " << i;
            ASSERT_TRUE(tab.category.empty()) << "row " << i;
        }
        // A tab of another category afterwards holds none of the first one's rows.
        lists.BUILDTABQUEUE("Category 5", threads);
        ASSERT_FALSE(lists.tabRows().empty());
        for (const EntryRow &tab : lists.tabRows())
            ASSERT_EQ((tab.pointer - 1) % 9, 5);
    }
}
