#include "platform/StoreRows.h"

#include "data/Cp1252.h"
#include "platform/StoreSchema.h"

#include <algorithm>
#include <cstring>

namespace vantrel::store {

namespace {

// Text of a column into a blank-padded Windows-1252 field.
void storeText(std::uint8_t *out, std::size_t width, const unsigned char *utf8, int length)
{
    // Most text is ASCII, which is the same in both: copy it as a block.
    const std::size_t limit = std::min(static_cast<std::size_t>(length), width);
    std::size_t n = 0;
    while (n < limit && utf8[n] < 0x80)
        ++n;
    std::memcpy(out, utf8, n);
    const unsigned char *p = utf8 + n;
    const unsigned char *end = utf8 + length;
    while (p != end && n < width)
        out[n++] = *p < 0x80 ? *p++ : cp1252::readUtf8Char(p, end).value_or('?');
    if (n < width)
        std::memset(out + n, ' ', width - n);
}

bool allAscii(const std::uint8_t *p, std::size_t n)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & kHighBits)
            return false;
    }
    for (; i < n; ++i) {
        if (p[i] >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::string decodeRow(sqlite3_stmt *stmt, EntryRecord &record)
{
    std::uint8_t *base = record.data();
    const auto &fields = fieldTable();
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fields[i];
        std::uint8_t *out = base + info.offset;
        const int column = i + 1;
        // The type first: reading a value as another type converts it.
        const int type = sqlite3_column_type(stmt, column);
        const bool text = info.type == FieldType::Text;
        const sqlite3_int64 number = text ? 0 : sqlite3_column_int64(stmt, column);
        const unsigned char *chars = text ? sqlite3_column_text(stmt, column) : nullptr;
        const int bytes = text ? sqlite3_column_bytes(stmt, column) : 0;
        if (std::string fault = valueFault(info, type, number, chars, bytes); !fault.empty())
            return fault;
        switch (info.type) {
        case FieldType::Text:
            storeText(out, info.width, chars, bytes);
            break;
        case FieldType::Decimal:
            encodePacked(number, out);
            break;
        case FieldType::Long: {
            const auto v = static_cast<std::int32_t>(number);
            std::memcpy(out, &v, sizeof v);
            break;
        }
        case FieldType::Byte:
            *out = static_cast<std::uint8_t>(number);
            break;
        }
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
