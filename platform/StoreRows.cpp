#include "platform/StoreRows.h"

#include "data/Cp1252.h"
#include "platform/StoreSchema.h"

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

} // namespace

namespace {

// One column into its field.
std::string decodeField(sqlite3_value *value, const FieldInfo &info, std::uint8_t *out)
{
    // The type first: reading a value as another type converts it. Only a value that
    // does not fit builds the fault's text.
    const int type = sqlite3_value_type(value);
    if (info.type == FieldType::Text) {
        if (type != SQLITE_TEXT)
            return valueFault(info, type, 0, nullptr, 0);
        const unsigned char *chars = sqlite3_value_text(value);
        const int bytes = sqlite3_value_bytes(value);
        // More bytes than the width may still be few enough characters.
        if (bytes > static_cast<int>(info.width)) {
            if (std::string fault = valueFault(info, type, 0, chars, bytes); !fault.empty())
                return fault;
        }
        storeText(out, info.width, chars, bytes);
        return {};
    }
    if (type != SQLITE_INTEGER)
        return valueFault(info, type, 0, nullptr, 0);
    const sqlite3_int64 number = sqlite3_value_int64(value);
    switch (info.type) {
    case FieldType::Text:
        break;
    case FieldType::Decimal:
        if (number < -kLargestDecimal || number > kLargestDecimal)
            return valueFault(info, type, number, nullptr, 0);
        encodePacked(number, out);
        break;
    case FieldType::Long: {
        if (number < INT32_MIN || number > INT32_MAX)
            return valueFault(info, type, number, nullptr, 0);
        const auto v = static_cast<std::int32_t>(number);
        std::memcpy(out, &v, sizeof v);
        break;
    }
    case FieldType::Byte:
        if (number < 0 || number > 255)
            return valueFault(info, type, number, nullptr, 0);
        *out = static_cast<std::uint8_t>(number);
        break;
    }
    return {};
}

} // namespace

std::string decodeRow(sqlite3_stmt *stmt, EntryRecord &record)
{
    std::uint8_t *base = record.data();
    const auto &fields = fieldTable();
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fields[i];
        // One look-up of the column; the value's accessors then read it directly. The
        // connection is used by one thread at a time, so the unprotected value is safe.
        if (std::string fault = decodeField(sqlite3_column_value(stmt, i + 1), info, base + info.offset);
            !fault.empty())
            return fault;
    }
    return {};
}

std::string decodeFields(sqlite3_stmt *stmt, EntryRecord &record, const std::vector<Field> &fields)
{
    std::uint8_t *base = record.data();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo &info = fieldInfo(fields[i]);
        if (std::string fault = decodeField(sqlite3_column_value(stmt, static_cast<int>(i) + 1), info,
                                            base + info.offset);
            !fault.empty())
            return fault;
    }
    return {};
}

void bindRow(sqlite3_stmt *stmt, const EntryRecord &record,
             std::array<std::string, kFieldCount> &scratch)
{
    const std::uint8_t *base = record.data();
    const auto &fields = fieldTable();
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fields[i];
        const std::uint8_t *p = base + info.offset;
        const int param = i + 1;
        switch (info.type) {
        case FieldType::Text: {
            const std::string_view text =
                trimBlanks({reinterpret_cast<const char *>(p), info.width});
            if (allAscii(p, text.size())) {
                // ASCII is its own UTF-8: bind the buffer's bytes as they are.
                sqlite3_bind_text(stmt, param, text.data(), static_cast<int>(text.size()),
                                  SQLITE_STATIC);
            } else {
                std::string &s = scratch[static_cast<std::size_t>(i)];
                s = cp1252::toUtf8(text);
                sqlite3_bind_text(stmt, param, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            break;
        }
        case FieldType::Decimal:
            sqlite3_bind_int64(stmt, param, decodePacked(p));
            break;
        case FieldType::Long: {
            std::int32_t v;
            std::memcpy(&v, p, sizeof v);
            sqlite3_bind_int(stmt, param, v);
            break;
        }
        case FieldType::Byte:
            sqlite3_bind_int(stmt, param, *p);
            break;
        }
    }
}

} // namespace vantrel::store
