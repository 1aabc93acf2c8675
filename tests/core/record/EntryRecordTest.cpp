/*
 * Checks the stored form of an entry record and the tables that describe it: byte offsets and
 * widths, blanking, cutting and padding of text, packed decimals, the two list strings and lookup
 * by name. Expected values are written out here, so the tables are held against something other
 * than themselves. Records are filled through typed setters and read back both trimmed, with
 * text(), and as stored bytes, with raw().
 */
#include "data/record/CollectionKeys.h"
#include "data/record/EntryRecord.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct Layout {
    Field field;
    std::size_t offset;
    std::size_t width;
};

// Offsets worked out by hand from the stored layout; a change in any width shows here.
const Layout kLayout[] = {
    {Field::TITLE, 0, 100},        {Field::LENDDATE, 100, 20},   {Field::BUYPRICE, 120, 8},
    {Field::GIVENTO, 128, 50},     {Field::DATEGIVEN, 178, 20},  {Field::CATEGORY, 198, 80},
    {Field::ARTIST, 278, 80},      {Field::LENTTO, 358, 50},     {Field::LOCATION, 408, 80},
    {Field::LENGTH, 488, 50},      {Field::MEDIA, 538, 80},      {Field::VALUE, 618, 8},
    {Field::LABEL, 626, 50},       {Field::COPYDATE, 676, 50},   {Field::ENGINEER, 726, 50},
    {Field::CUSTOM1, 776, 50},     {Field::PRODUCER, 826, 80},   {Field::CUSTOM2, 906, 50},
    {Field::CONDITION, 956, 80},   {Field::GRAPHICFILE, 1036, 120}, {Field::DELETED, 1156, 1},
    {Field::CREATEDDATE, 1157, 4}, {Field::CREATEDTIME, 1161, 4}, {Field::CHANGEDDATE, 1165, 4},
    {Field::CHANGEDTIME, 1169, 4}, {Field::ARTISTKEY, 1173, 80}, {Field::TITLEKEY, 1253, 50},
    {Field::LISTBYSTARS, 1303, 1}, {Field::CONTENTS, 1304, 3000}, {Field::RATING, 4304, 50},
    {Field::SONGS, 4354, 5000},
};

} // namespace

TEST(EntryRecord, EveryFieldHasItsStoredOffsetAndWidth)
{
    // A field added without a row in kLayout would be passed over by the loop, so the count is
    // settled first.
    ASSERT_EQ(std::size(kLayout), static_cast<std::size_t>(kFieldCount));
    for (const Layout &l : kLayout) {
        const FieldInfo &info = fieldInfo(l.field);
        EXPECT_EQ(info.offset, l.offset) << info.name;
        EXPECT_EQ(info.width, l.width) << info.name;
    }
    // The last field ends at 4354 + 5000 = 9354, which leaves no room for padding in the struct.
    EXPECT_EQ(sizeof(EntryRecord), 9354u);
}

TEST(EntryRecord, ClearBlanksTextAndZeroesNumbers)
{
    EntryRecord rec;
    rec.setText(Field::TITLE, "Word");
    rec.setDecimal(Field::VALUE, 12345);
    rec.setLong(Field::CREATEDDATE, 72687);
    rec.setByte(Field::DELETED, 1);
    rec.clear();
    EXPECT_TRUE(rec.isBlank(Field::TITLE));
    EXPECT_EQ(rec.raw(Field::TITLE), std::string(100, ' '));
    EXPECT_EQ(rec.decimal(Field::VALUE), 0);
    EXPECT_EQ(rec.longValue(Field::CREATEDDATE), 0);
    EXPECT_EQ(rec.byteValue(Field::DELETED), 0);
}

TEST(EntryRecord, TextIsCutToWidthAndPadded)
{
    EntryRecord rec;
    // LENDDATE takes bytes 100 to 119 and BUYPRICE starts at 120, so 30 characters written uncut
    // would run into the price.
    rec.setText(Field::LENDDATE, std::string(30, 'x'));
    EXPECT_EQ(rec.raw(Field::LENDDATE), std::string(20, 'x'));
    // Trailing blanks cannot be told from the padding, so they do not come back.
    rec.setText(Field::TITLE, "Word  ");
    EXPECT_EQ(rec.text(Field::TITLE), "Word");
    EXPECT_EQ(rec.raw(Field::TITLE).size(), 100u);
    // Neighbours are untouched by a cut.
    EXPECT_TRUE(rec.isBlank(Field::BUYPRICE) || rec.decimal(Field::BUYPRICE) == 0);
}

TEST(PackedDecimal, RoundTripsExactlyAtTheLimits)
{
    const Hundredths cases[] = {0, 1, -1, 123450, -300, 99, kDecimalMax, -kDecimalMax};
    for (Hundredths v : cases) {
        std::uint8_t bytes[8];
        encodePacked(v, bytes);
        EXPECT_EQ(decodePacked(bytes), v) << v;
    }
    std::uint8_t bytes[8];
    // A value beyond the limit is held at kDecimalMax instead of losing its top digit.
    encodePacked(kDecimalMax + 5, bytes);
    EXPECT_EQ(decodePacked(bytes), kDecimalMax);
    encodePacked(-12, bytes); // 15 digits then sign nibble D
    // -12 ends in the nibbles 0 1 2 D: the 2 shares the last byte with the sign, and the 1 falls
    // in the byte before.
    EXPECT_EQ(bytes[6], 0x01);
    EXPECT_EQ(bytes[7], 0x2D);
}

TEST(BuildKeys, TitleKeyAndSupplierKey)
{
    EntryRecord rec;
    rec.setText(Field::TITLE, "Word");
    rec.setText(Field::ARTIST, "Acme");
    buildKeys(rec);
    EXPECT_EQ(rec.text(Field::TITLEKEY), "Word (Acme)");
    EXPECT_EQ(rec.text(Field::ARTISTKEY), "Acme (Word)");

    // With no artist the title key keeps its empty brackets, while the artist key is left blank.
    rec.setText(Field::ARTIST, "");
    buildKeys(rec);
    EXPECT_EQ(rec.text(Field::TITLEKEY), "Word ()");
    EXPECT_TRUE(rec.isBlank(Field::ARTISTKEY));

    // The title alone overfills the 50 bytes of TITLEKEY, so the bracketed part is lost; the other
    // string would be 6 + 90 + 1 = 97 characters and is cut to 80.
    rec.setText(Field::TITLE, std::string(90, 'T'));
    rec.setText(Field::ARTIST, "Acme");
    buildKeys(rec);
    EXPECT_EQ(rec.text(Field::TITLEKEY), std::string(50, 'T'));
    EXPECT_EQ(rec.text(Field::ARTISTKEY).size(), 80u);
}

TEST(CollectionKeys, TableMatchesTheDeclaration)
{
    EXPECT_EQ(keyTable().size(), 24u);
    const KeyInfo &created = keyInfo(KeyId::CREATEDKEY);
    EXPECT_FALSE(created.noCase);
    EXPECT_FALSE(created.optional);
    EXPECT_TRUE(keyInfo(KeyId::STARSKEY).dynamic);
    EXPECT_TRUE(keyInfo(KeyId::STARSKEYKEY).dynamic);
    const KeyInfo &title = keyInfo(KeyId::TITLEKEYKEY);
    ASSERT_EQ(title.componentCount, 3);
    EXPECT_EQ(title.components[0], Field::TITLE);
    EXPECT_EQ(title.components[1], Field::CATEGORY);
    EXPECT_EQ(title.components[2], Field::ARTIST);
    EXPECT_EQ(findKey("MOV:LocationKey")->id, KeyId::LOCATIONKEY);
    EXPECT_EQ(findKey("nosuchkey"), nullptr);
    for (int i = 0; i < kKeyCount; ++i)
        EXPECT_EQ(static_cast<int>(keyTable()[i].id), i + 1);
}

TEST(EntryRecord, FieldsAndKeysAreFoundByNameInAnyCaseWithOrWithoutPrefix)
{
    // The part up to the colon is ignored, and the result is compared by address: it must be the
    // table's own entry.
    for (const char *name : {"TITLE", "title", "Title", "MOV:Title", "csv:TITLE"})
        EXPECT_EQ(findField(name), &fieldInfo(Field::TITLE)) << name;
    // A name has to match in full: a longer or shorter one, a bare prefix or a prefix without its
    // colon finds nothing.
    for (const char *name : {"TITLES", "TITL", "", "MOV:", "MOV TITLE", "T\xC9TLE"})
        EXPECT_EQ(findField(name), nullptr) << name;
    EXPECT_EQ(findField("in:ListByStars"), &fieldInfo(Field::LISTBYSTARS));
    EXPECT_EQ(findKey("titlekeykey"), &keyInfo(KeyId::TITLEKEYKEY));
    EXPECT_EQ(findKey("MOV:TitleKey"), nullptr); // a field's name, not a key's
}
