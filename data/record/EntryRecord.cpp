/*
 * Keeps a record as one block of bytes and gives typed access to its fields. kSpecs lists the
 * widths, makeTable turns them into offsets at compile time, and the accessors find a field's
 * bytes through fieldInfo. Text is padded with blanks on writing and trimmed by text(); decimals
 * pass through encodePacked and decodePacked. The type-specific accessors do not check the field's
 * type, while number and setNumber choose by it. buildKeys derives two text fields from title and
 * supplier and has to be called again after either changes.
 */
#include "data/record/EntryRecord.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

namespace {

struct FieldSpec {
    Field field;
    const char *name;
    const char *column;
    FieldType type;
    std::size_t width;
};

// Rows must stand in the order of the Field enumerators, because fieldInfo uses the enumerator as
// the index. Two swapped rows leave the total unchanged, so the size check below does not notice
// them.
constexpr FieldSpec kSpecs[kFieldCount] = {
    {Field::TITLE, "TITLE", "title", FieldType::Text, 100},
    {Field::LENDDATE, "LENDDATE", "lenddate", FieldType::Text, 20},
    {Field::BUYPRICE, "BUYPRICE", "buyprice", FieldType::Decimal, 8},
    {Field::GIVENTO, "GIVENTO", "givento", FieldType::Text, 50},
    {Field::DATEGIVEN, "DATEGIVEN", "dategiven", FieldType::Text, 20},
    {Field::CATEGORY, "CATEGORY", "category", FieldType::Text, 80},
    {Field::ARTIST, "ARTIST", "artist", FieldType::Text, 80},
    {Field::LENTTO, "LENTTO", "lentto", FieldType::Text, 50},
    {Field::LOCATION, "LOCATION", "location", FieldType::Text, 80},
    {Field::LENGTH, "LENGTH", "length", FieldType::Text, 50},
    {Field::MEDIA, "MEDIA", "media", FieldType::Text, 80},
    {Field::VALUE, "VALUE", "value", FieldType::Decimal, 8},
    {Field::LABEL, "LABEL", "label", FieldType::Text, 50},
    {Field::COPYDATE, "COPYDATE", "copydate", FieldType::Text, 50},
    {Field::ENGINEER, "ENGINEER", "engineer", FieldType::Text, 50},
    {Field::CUSTOM1, "CUSTOM1", "custom1", FieldType::Text, 50},
    {Field::PRODUCER, "PRODUCER", "producer", FieldType::Text, 80},
    {Field::CUSTOM2, "CUSTOM2", "custom2", FieldType::Text, 50},
    {Field::CONDITION, "CONDITION", "condition", FieldType::Text, 80},
    {Field::GRAPHICFILE, "GRAPHICFILE", "graphicfile", FieldType::Text, 120},
    {Field::DELETED, "DELETED", "deleted", FieldType::Byte, 1},
    {Field::CREATEDDATE, "CREATEDDATE", "createddate", FieldType::Long, 4},
    {Field::CREATEDTIME, "CREATEDTIME", "createdtime", FieldType::Long, 4},
    {Field::CHANGEDDATE, "CHANGEDDATE", "changeddate", FieldType::Long, 4},
    {Field::CHANGEDTIME, "CHANGEDTIME", "changedtime", FieldType::Long, 4},
    {Field::ARTISTKEY, "ARTISTKEY", "artistkey", FieldType::Text, 80},
    {Field::TITLEKEY, "TITLEKEY", "titlekey", FieldType::Text, 50},
    {Field::LISTBYSTARS, "LISTBYSTARS", "listbystars", FieldType::Byte, 1},
    {Field::CONTENTS, "CONTENTS", "contents", FieldType::Text, 3000},
    {Field::RATING, "RATING", "rating", FieldType::Text, 50},
    {Field::SONGS, "SONGS", "songs", FieldType::Text, 5000},
};

// An offset is the sum of the widths before it: TITLE 0, LENDDATE 100, BUYPRICE 120. Changing one
// width moves the later fields and so the stored layout.
constexpr std::array<FieldInfo, kFieldCount> makeTable()
{
    std::array<FieldInfo, kFieldCount> table{};
    std::size_t offset = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldSpec &s = kSpecs[i];
        table[i] = FieldInfo{s.field, s.name, s.column, s.type, offset, s.width};
        offset += s.width;
    }
    return table;
}

constexpr std::array<FieldInfo, kFieldCount> kTable = makeTable();

static_assert(kTable[kFieldCount - 1].offset + kTable[kFieldCount - 1].width == kRecordSize,
              "field widths must add up to the record size");

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// Works from the end in steps of 32, then 8, then 1 byte; a step that meets another character
// leaves the rest to the smaller ones. A four-letter title in its 100 bytes goes 100, 68, 36, 4.
// The result views the caller's bytes and copies nothing.
std::string_view trimBlanks(std::string_view text)
{
    // The notes fields are thousands of mostly blank bytes: step over 32 at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    std::size_t n = text.size();
    while (n >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, text.data() + n - 32, 32);
        if (((words[0] ^ kBlanks) | (words[1] ^ kBlanks) | (words[2] ^ kBlanks) |
             (words[3] ^ kBlanks)) != 0)
            break;
        n -= 32;
    }
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + n - 8, 8);
        if (word != kBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

const std::array<FieldInfo, kFieldCount> &fieldTable()
{
    return kTable;
}

const FieldInfo &fieldInfo(Field f)
{
    return kTable[static_cast<std::size_t>(f)];
}

const FieldInfo *findField(std::string_view name)
{
    for (const FieldInfo &info : kTable) {
        if (isSystemName(name, info.name))
            return &info;
    }
    return nullptr;
}

bool isSystemName(std::string_view name, std::string_view systemName)
{
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name = name.substr(colon + 1);
    if (name.size() != systemName.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only name is folded, so a systemName with lower-case letters would never match.
        if (upperAscii(name[i]) != systemName[i])
            return false;
    }
    return true;
}

void encodePacked(Hundredths value, std::uint8_t out[8])
{
    const bool negative = value < 0;
    // Adding 1 before negating keeps the most negative value in range, as its positive counterpart
    // does not fit in a signed 64-bit integer.
    std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    if (magnitude > static_cast<std::uint64_t>(kDecimalMax))
        magnitude = static_cast<std::uint64_t>(kDecimalMax);
    // 16 nibbles: 15 digits, most significant first, then the sign.
    std::uint8_t nibbles[16];
    nibbles[15] = negative && magnitude != 0 ? 0xD : 0xC;
    // Digits are filled in from the right: 123450 becomes the bytes 00 00 00 00 01 23 45 0C, and
    // -123450 ends in 0D.
    for (int i = 14; i >= 0; --i) {
        nibbles[i] = static_cast<std::uint8_t>(magnitude % 10);
        magnitude /= 10;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
}

Hundredths decodePacked(const std::uint8_t in[8])
{
    Hundredths value = 0;
    for (int i = 0; i < 15; ++i) {
        const std::uint8_t byte = in[i / 2];
        const int digit = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
        // A nibble above 9 counts as 9, so damaged bytes still give at most 15 digits and value
        // cannot overflow.
        value = value * 10 + (digit > 9 ? 9 : digit);
    }
    const int sign = in[7] & 0x0F;
    // Both D and B read as minus, although encodePacked writes only D for it; the other sign
    // nibbles are plus.
    return (sign == 0xD || sign == 0xB) ? -value : value;
}

void EntryRecord::clear()
{
    // Made once from the field table: every line of an imported file starts with a clear,
    // and one block copy is cheaper than a walk over the fields.
    static const std::array<std::uint8_t, kRecordSize> kBlank = [] {
        std::array<std::uint8_t, kRecordSize> bytes{};
        for (const FieldInfo &info : kTable) {
            std::uint8_t *p = bytes.data() + info.offset;
            switch (info.type) {
            case FieldType::Text:
                std::memset(p, ' ', info.width);
                break;
            case FieldType::Decimal:
                // Packed zero is not all zero bytes: it ends in 0x0C. operator== compares bytes,
                // so a blank record has to hold the same form that setDecimal(f, 0) writes.
                encodePacked(0, p);
                break;
            case FieldType::Long:
            case FieldType::Byte:
                std::memset(p, 0, info.width);
                break;
            }
        }
        return bytes;
    }();
    m_bytes = kBlank;
}

// The view points into this record: it changes with later writes to the field and must not outlive
// the record.
std::string_view EntryRecord::raw(Field f) const
{
    const FieldInfo &info = fieldInfo(f);
    return {reinterpret_cast<const char *>(m_bytes.data() + info.offset), info.width};
}

std::string_view EntryRecord::text(Field f) const
{
    return trimBlanks(raw(f));
}

// Longer text is cut without notice. cp1252 must not point into the same field, because memcpy
// does not allow overlap.
void EntryRecord::setText(Field f, std::string_view cp1252)
{
    const FieldInfo &info = fieldInfo(f);
    char *p = reinterpret_cast<char *>(m_bytes.data() + info.offset);
    const std::size_t n = std::min(cp1252.size(), info.width);
    if (n > 0) // an empty view may have no data at all
        std::memcpy(p, cp1252.data(), n);
    std::memset(p + n, ' ', info.width - n);
}

bool EntryRecord::isBlank(Field f) const
{
    return text(f).empty();
}

Hundredths EntryRecord::decimal(Field f) const
{
    return decodePacked(m_bytes.data() + fieldInfo(f).offset);
}

void EntryRecord::setDecimal(Field f, Hundredths value)
{
    encodePacked(value, m_bytes.data() + fieldInfo(f).offset);
}

std::int32_t EntryRecord::longValue(Field f) const
{
    std::int32_t v;
    // Fields are packed without gaps (CREATEDDATE starts at 1157), so a 32-bit value can be
    // unaligned; memcpy may read it there, a cast pointer may not.
    std::memcpy(&v, m_bytes.data() + fieldInfo(f).offset, sizeof v);
    return v;
}

void EntryRecord::setMade(std::int32_t date, std::int32_t time)
{
    setLong(Field::CREATEDDATE, date);
    setLong(Field::CREATEDTIME, time);
    setLong(Field::CHANGEDDATE, date);
    setLong(Field::CHANGEDTIME, time);
}

// f has to be a Long field: four bytes are written whatever the type, and for DELETED they would
// run into CREATEDDATE.
void EntryRecord::setLong(Field f, std::int32_t value)
{
    std::memcpy(m_bytes.data() + fieldInfo(f).offset, &value, sizeof value);
}

std::uint8_t EntryRecord::byteValue(Field f) const
{
    return m_bytes[fieldInfo(f).offset];
}

void EntryRecord::setByte(Field f, std::uint8_t value)
{
    m_bytes[fieldInfo(f).offset] = value;
}

std::int64_t EntryRecord::number(Field f) const
{
    switch (fieldInfo(f).type) {
    case FieldType::Decimal:
        return decimal(f);
    case FieldType::Long:
        return longValue(f);
    case FieldType::Byte:
        return byteValue(f);
    case FieldType::Text:
        break;
    }
    return 0;
}

void EntryRecord::setNumber(Field f, std::int64_t value)
{
    switch (fieldInfo(f).type) {
    case FieldType::Decimal:
        setDecimal(f, value);
        break;
    case FieldType::Long:
        // The casts keep the low bits only: 256 set into a byte field reads back as 0.
        setLong(f, static_cast<std::int32_t>(value));
        break;
    case FieldType::Byte:
        setByte(f, static_cast<std::uint8_t>(value));
        break;
    case FieldType::Text:
        break;
    }
}

void buildKeys(EntryRecord &rec)
{
    const std::string title(rec.text(Field::TITLE));
    const std::string supplier(rec.supplier());
    // The key is cut from the right, so a title of 50 characters or more leaves no room for the
    // supplier. With a blank supplier, "Abc" becomes "Abc ()".
    rec.setText(Field::TITLEKEY, title + " (" + supplier + ")");
    if (supplier.empty())
        rec.setText(Field::ARTISTKEY, "");
    else
        rec.setText(Field::ARTISTKEY, supplier + " (" + title + ")");
}

} // namespace vantrel
