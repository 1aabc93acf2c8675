#include "platform/store/StoreRows.h"

#include "data/record/Cp1252.h"
#include "platform/store/StoreSchema.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vantrel::store {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The length of the ASCII bytes `p` starts with, at most `n`, found eight bytes at a time.
std::size_t asciiPrefix(const unsigned char *p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & kHighBits)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

bool allAscii(const std::uint8_t *p, std::size_t n)
{
    return asciiPrefix(p, n) == n;
}

// Text of a column into a blank-padded Windows-1252 field.
void storeText(std::uint8_t *out, std::size_t width, const unsigned char *utf8, int length)
{
    // Most text is ASCII, which is the same in both: copy it as a block.
    const std::size_t limit = std::min(static_cast<std::size_t>(length), width);
    std::size_t n = asciiPrefix(utf8, limit);
    if (n != 0)
        std::memcpy(out, utf8, n);
    const unsigned char *p = utf8 + n;
    const unsigned char *end = utf8 + length;
    while (p != end && n < width)
        out[n++] = *p < 0x80 ? *p++ : cp1252::readUtf8Char(p, end).value_or('?');
    if (n < width)
        std::memset(out + n, ' ', width - n);
}

// Every field, in stored order: the columns of a whole row.
std::span<const Field> allFields()
{
    static const auto fields = [] {
        std::array<Field, kFieldCount> all{};
        for (int i = 0; i < kFieldCount; ++i)
            all[static_cast<std::size_t>(i)] = static_cast<Field>(i);
        return all;
    }();
    return fields;
}

// What the value of a column holds for `info`: empty when it fits, else the fault. The type
// comes first: reading a value as another type converts it. Only a value that does not fit
// builds the fault's text.
std::string fieldFault(const FieldInfo &info, sqlite3_value *value, int type)
{
    if (info.type == FieldType::Text) {
        if (type != SQLITE_TEXT)
            return valueFault(info, type, 0, nullptr, 0);
        // More bytes than the width may still be few enough characters.
        const int bytes = sqlite3_value_bytes(value);
        if (bytes > static_cast<int>(info.width))
            return valueFault(info, type, 0, sqlite3_value_text(value), bytes);
        return {};
    }
    if (type != SQLITE_INTEGER)
        return valueFault(info, type, 0, nullptr, 0);
    const sqlite3_int64 number = sqlite3_value_int64(value);
    bool fits = true;
    switch (info.type) {
    case FieldType::Text:
        break;
    case FieldType::Decimal:
        fits = number >= -kLargestDecimal && number <= kLargestDecimal;
        break;
    case FieldType::Long:
        fits = number >= INT32_MIN && number <= INT32_MAX;
        break;
    case FieldType::Byte:
        fits = number >= 0 && number <= 255;
        break;
    }
    return fits ? std::string() : valueFault(info, type, number, nullptr, 0);
}

} // namespace

std::string decodeFields(sqlite3_stmt *stmt, EntryRecord &record, std::span<const Field> fields)
{
    std::uint8_t *base = record.data();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo &info = fieldInfo(fields[i]);
        std::uint8_t *out = base + info.offset;
        // One look-up of the column; the value's accessors then read it directly. The
        // connection is used by one thread at a time, so the unprotected value is safe.
        sqlite3_value *value = sqlite3_column_value(stmt, static_cast<int>(i) + 1);
        const int type = sqlite3_value_type(value);
        if (std::string fault = fieldFault(info, value, type); !fault.empty())
            return fault;
        switch (info.type) {
        case FieldType::Text:
            storeText(out, info.width, sqlite3_value_text(value), sqlite3_value_bytes(value));
            break;
        case FieldType::Decimal:
            encodePacked(sqlite3_value_int64(value), out);
            break;
        case FieldType::Long: {
            const auto v = static_cast<std::int32_t>(sqlite3_value_int64(value));
            std::memcpy(out, &v, sizeof v);
            break;
        }
        case FieldType::Byte:
            *out = static_cast<std::uint8_t>(sqlite3_value_int64(value));
            break;
        }
    }
    return {};
}

std::string decodeRow(sqlite3_stmt *stmt, EntryRecord &record)
{
    return decodeFields(stmt, record, allFields());
}

std::string rowFault(sqlite3_stmt *stmt)
{
    const auto &fields = fieldTable();
    for (int i = 0; i < kFieldCount; ++i) {
        sqlite3_value *value = sqlite3_column_value(stmt, i + 1);
        if (std::string fault = fieldFault(fields[i], value, sqlite3_value_type(value));
            !fault.empty())
            return fault;
    }
    return {};
}

namespace {

// A text field as its column holds it: without its trailing blanks, in UTF-8. ASCII is its
// own UTF-8, so such a text is the field's own bytes; any other is converted into `scratch`.
std::string_view textValue(const std::uint8_t *p, const FieldInfo &info, std::string &scratch)
{
    const std::string_view text = trimBlanks({reinterpret_cast<const char *>(p), info.width});
    if (allAscii(p, text.size()))
        return text;
    scratch = cp1252::toUtf8(text);
    return scratch;
}

// A number field as its column holds it: decimals as whole hundredths.
sqlite3_int64 numberValue(const std::uint8_t *p, const FieldInfo &info)
{
    switch (info.type) {
    case FieldType::Text:
        break;
    case FieldType::Decimal:
        return decodePacked(p);
    case FieldType::Long: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case FieldType::Byte:
        return *p;
    }
    return 0;
}

void bindText(sqlite3_stmt *stmt, int param, std::string_view text)
{
    sqlite3_bind_text(stmt, param, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

} // namespace

void RowValues::take(const EntryRecord &record)
{
    const auto &fields = fieldTable();
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fields[i];
        const auto slot = static_cast<std::size_t>(i);
        const std::uint8_t *p = record.data() + info.offset;
        if (info.type == FieldType::Text)
            m_texts[slot] = textValue(p, info, m_converted[slot]);
        else
            m_numbers[slot] = numberValue(p, info);
    }
}

void RowValues::bind(sqlite3_stmt *stmt, int first) const
{
    const auto &fields = fieldTable();
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fields[i];
        const auto slot = static_cast<std::size_t>(i);
        if (info.type == FieldType::Text)
            bindText(stmt, first + i, m_texts[slot]);
        else
            sqlite3_bind_int64(stmt, first + i, m_numbers[slot]);
    }
}

} // namespace vantrel::store
