/*
 * Converts between Windows-1252 bytes and Unicode and raises bytes to upper case. The text
 * conversions rest on toUnicode() and fromUnicode(), which share one table, so a byte turned into
 * Unicode comes back as the same byte. Going to Unicode cannot fail. Coming back gives up the
 * whole text at the first character without a byte instead of putting a substitute in its place.
 */
#include "data/record/Cp1252.h"

namespace vantrel::cp1252 {

namespace {

// 0x80..0x9F; the five bytes Windows leaves undefined map to the C1 controls.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, since the highest value in kHigh is 0x2122. The euro sign, 0x20AC,
// becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

char32_t toUnicode(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F)
        return kHigh[c - 0x80];
    return c;
}

std::optional<unsigned char> fromUnicode(char32_t cp)
{
    // Code points 0x80 to 0x9F are left to the table: 0x81 is found there and keeps its value,
    // while 0x80 is not and gives nothing.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

QString toQString(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes)
        out.append(QChar(static_cast<char16_t>(toUnicode(static_cast<unsigned char>(c)))));
    return out;
}

std::optional<std::string> fromQString(const QString &text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Goes by UTF-16 units. A character above U+FFFF arrives as two surrogates, neither of which
    // has a byte, so the text is refused.
    for (QChar ch : text) {
        const auto byte = fromUnicode(ch.unicode());
        if (!byte)
            return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

bool canEncode(const QString &text)
{
    for (QChar ch : text) {
        if (!fromUnicode(ch.unicode()))
            return false;
    }
    return true;
}

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80)
            out.push_back(c);
        else
            appendUtf8(out, toUnicode(u));
    }
    return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p != end) {
        if (*p >= 0xF0)
            return std::nullopt; // four-byte forms are never in Windows-1252
        const auto byte = readUtf8Char(p, end);
        if (!byte)
            return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::optional<unsigned char> readUtf8Char(const unsigned char *&p, const unsigned char *end)
{
    // p must be before end, as this byte is read without a test. It is consumed even when it
    // cannot start a character, so a caller's loop moves on.
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    char32_t cp;
    int extra;
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        extra = 3;
    } else {
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        if (p == end || (*p & 0xC0) != 0x80)
            return std::nullopt;
        // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, which
        // fromUnicode() turns into byte 0x80.
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return fromUnicode(cp);
}

unsigned char upper(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    // 0xF7 is the division sign, not a letter. 0xFF is left out because its capital is not 0x20
    // lower, where ß stands, but at 0x9F.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: return c;
    }
}

std::string upper(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out)
        c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace vantrel::cp1252
