/*
 * Holds the benchmark generator to two promises: the same seed and index give the same record
 * bytes, and the collection has a lifelike spread of contents. Repeatability is checked by making
 * one entry twice with others in between, and by one hash over the first 2000 entries. The spread
 * is checked by making 10000 entries and counting categories, suppliers, accents, line breaks and
 * find markers.
 */
#include "bench/CollectionGenerator.h"

#include "data/record/EntryRecord.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>

// The benchmarks compare runs made on different days and machines; that only means
// something while the generated collection is the same everywhere.

using namespace vantrel;
using vantrel::bench::CollectionGenerator;

namespace {

// Takes the hash so far and carries it on over the record's bytes, so a chain of calls hashes the
// records as one stream in which their order counts too.
std::uint64_t fnv1a(const EntryRecord &rec, std::uint64_t hash)
{
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        hash ^= rec.data()[i];
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

bool hasHighByte(std::string_view text)
{
    for (char c : text) {
        // Plain char may be signed, and 0xE9 would then compare as a negative number.
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

TEST(CollectionGenerator, EntryDependsOnlyOnSeedAndIndex)
{
    const CollectionGenerator generator;
    EntryRecord first;
    EntryRecord again;
    EntryRecord other;
    generator.makeEntry(150, first);
    // Entries 0 to 199 are made in between, so that state kept from call to call would show in the
    // second entry 150.
    for (std::int64_t i = 0; i < 200; ++i)
        generator.makeEntry(i, other);
    generator.makeEntry(150, again);
    EXPECT_EQ(first, again);

    CollectionGenerator(bench::kDefaultSeed + 1).makeEntry(150, other);
    EXPECT_FALSE(first == other);

    EntryRecord header;
    generator.makeHeader(header);
    EXPECT_TRUE(header.isBlank(Field::TITLE));
    EXPECT_EQ(header.byteValue(Field::DELETED), 0);
}

// Fixed by the generator's own arithmetic, not by the standard library: a different value
// means the collections (and every benchmark figure) changed. Update it only on purpose.
TEST(CollectionGenerator, FingerprintOfTheFirstEntriesIsFixed)
{
    const CollectionGenerator generator;
    EntryRecord rec;
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (std::int64_t i = 0; i < 2000; ++i) {
        generator.makeEntry(i, rec);
        hash = fnv1a(rec, hash);
    }
    EXPECT_EQ(hash, 0x7006A13B4E38A89BULL);
}

TEST(CollectionGenerator, CollectionLooksLikeARealOne)
{
    const CollectionGenerator generator;
    constexpr std::int64_t kCount = 10000;
    std::set<std::string> categories;
    std::set<std::string> suppliers;
    int accented = 0;
    int withLineBreaks = 0;
    int marked = 0;
    EntryRecord rec;
    for (std::int64_t i = 0; i < kCount; ++i) {
        generator.makeEntry(i, rec);
        ASSERT_FALSE(rec.isBlank(Field::TITLE)) << i;
        ASSERT_EQ(rec.byteValue(Field::DELETED), 0) << i;
        // buildKeys must change nothing in the copy: the generator has to deliver the list strings
        // ready built.
        EntryRecord keyed = rec;
        buildKeys(keyed);
        ASSERT_EQ(keyed, rec) << "keys not built for entry " << i;
        for (Field f : {Field::LENDDATE, Field::COPYDATE}) {
            // An empty field passes, since it has no character to test.
            for (char c : rec.text(f))
                ASSERT_TRUE(c >= '0' && c <= '9') << "entry " << i << ": " << rec.text(f);
        }

        categories.emplace(rec.text(Field::CATEGORY));
        suppliers.emplace(rec.text(Field::ARTIST));
        bool high = false;
        bool found = false;
        for (const FieldInfo &info : fieldTable()) {
            if (info.type != FieldType::Text)
                continue;
            high = high || hasHighByte(rec.text(info.field));
            found = found || rec.text(info.field).find(bench::kFindMarker) != std::string::npos;
        }
        // A bool adds 0 or 1, so an entry counts once however many of its fields have accents.
        accented += high;
        ASSERT_EQ(found, CollectionGenerator::hasFindMarker(i)) << i;
        marked += found;
        withLineBreaks += rec.text(Field::CONTENTS).find("\r\n") != std::string_view::npos;
    }
    // Of the 10000 entries exactly 100 must carry the marker, and 300 to 700 a byte of 0x80 or
    // above.
    EXPECT_EQ(marked, kCount / 100);
    EXPECT_GE(accented, kCount * 3 / 100);
    EXPECT_LE(accented, kCount * 7 / 100);
    EXPECT_GE(withLineBreaks, kCount / 4);
    EXPECT_GE(categories.size(), 24u);
    EXPECT_LE(categories.size(), 60u);
    EXPECT_GE(suppliers.size(), 200u);
    EXPECT_LE(suppliers.size(), 500u);
}
