// Find's search: text fields only, case folded in Windows-1252 when asked, and the scan of
// the collection's live entries.

#include "data/session/Collection.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

using namespace vantrel;

namespace {

// Gives the offset of the first match, or npos when there is none. The cast hands the search
// unsigned bytes, so an accented letter such as \xE9 arrives as 233 and not as a negative char.
std::size_t find(std::string_view pattern, bool ignoreCase, std::string_view bytes)
{
    return TextSearch(pattern, ignoreCase)
        .in(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

TEST(EntrySearchTest, FindsTheFirstOccurrenceWithCaseFoldedOnlyWhenAsked)
{
    constexpr std::size_t none = TextSearch::npos;
    struct Case {
        const char *pattern;
        bool ignoreCase;
        const char *bytes;
        std::size_t at;
    };
    // Offsets count bytes from 0: in "xxaB ab" the folded search stops at "aB", offset 2, while
    // the exact one passes it and matches at 5. An empty pattern matches nothing, unlike
    // std::string::find, which would return 0.
    const Case cases[] = {
        {"AB", true, "xxaB ab", 2},
        {"ab", false, "xxaB ab", 5},
        {"ab", false, "xxAB", none},
        {"\xC9T\xC9", true, "an \xE9t\xE9 here", 3}, // accented letters fold too
        {"abc", false, "ab", none},                  // longer than the bytes
        {"", true, "anything", none},
        {"aa", false, "aaa", 0},
        {"ab", false, "aaab", 2}, // a false start does not hide the match after it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.bytes);
        EXPECT_EQ(find(c.pattern, c.ignoreCase, c.bytes), c.at);
    }
}

TEST(EntrySearchTest, NumbersAreNotPartOfTheSearchImage)
{
    EntryRecord record;
    record.setText(Field::TITLE, "Route");
    record.setLong(Field::CREATEDDATE, 80000); // stored bytes 80 38 01 00: the byte of "8"
    const TextSearch eight("8", false);
    EXPECT_FALSE(eight.inRecord(record));
    // The same search now matches, so the miss before came from the kind of field and not from the
    // pattern.
    record.setText(Field::LOCATION, "Shelf 8");
    EXPECT_TRUE(eight.inRecord(record));
}

TEST(EntrySearchTest, TheScanListsLiveEntriesInTitleOrderAndLeavesTheBuffer)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("find.vtl"));
    // Written out of title order, so the order of the results shows the sort. "Old farm" would
    // match but is marked deleted by its last value, "Apple" matches only through its second text,
    // and "Plain" not at all.
    vantrel::testing::writeCollection(path, {{"Zebra farm", "Acme"},
                                             {"Old farm", "Acme", "", "", "", "", 1},
                                             {"Apple", "Farmhouse"},
                                             {"Plain"}});
    Collection c;
    c.file().setPath(path);
    ASSERT_EQ(c.file().open(), 0);
    // An unsaved edit, made before the scan so that a scan reading records into the edit buffer
    // would overwrite it and fail the check below.
    c.editField(Field::TITLE, "typed, not saved");

    const std::vector<EntryRow> found = c.findEntries(TextSearch("FARM", true));
    ASSERT_EQ(found.size(), 2u) << "the deleted entry is not found";
    EXPECT_EQ(found[0].sortKey, "Apple (Farmhouse)");
    EXPECT_EQ(found[1].sortKey, "Zebra farm (Acme)");
    EXPECT_EQ(found[0].keyType, 1);
    EXPECT_EQ(c.shown().text(Field::TITLE), "typed, not saved");
    EXPECT_TRUE(c.findEntries(TextSearch("nowhere", true)).empty());
}

} // namespace
