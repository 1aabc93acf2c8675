// Writes the weight table of data/record/TextOrder.cpp from ICU's root collation, and checks
// that the table orders Windows-1252 texts exactly as ICU does. Run it again only to make a
// new version of the order (and give the store's collation a new name with it):
//   g++ -O2 -std=c++20 scripts/collation-table.cpp -licui18n -licuuc -o /tmp/collation-table
//   /tmp/collation-table > /tmp/table.txt
// It prints the table on stdout and the result of the check on stderr (exit 1 on a mismatch).

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <vector>

namespace {

// The code points of 0x80..0x9F; the five unassigned bytes stand for the C1 controls.
constexpr unsigned kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t unicodeOf(unsigned char b)
{
    return static_cast<char16_t>(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
}

struct Element {
    unsigned primary, secondary, tertiary;
};

struct Weights {
    int count = 0;
    std::array<int, 3> primary{}, secondary{}, tertiary{};
};

UCollator *root = nullptr;
std::array<Weights, 256> table;

std::vector<Element> elementsOf(unsigned char b)
{
    UErrorCode status = U_ZERO_ERROR;
    const char16_t u = unicodeOf(b);
    UCollationElements *it =
        ucol_openElements(root, reinterpret_cast<const UChar *>(&u), 1, &status);
    std::vector<Element> out;
    for (int32_t ce; (ce = ucol_next(it, &status)) != UCOL_NULLORDER;)
        // The case bits are left out: with case-first off they take no part in the order.
        out.push_back({static_cast<unsigned>(ucol_primaryOrder(ce)),
                       static_cast<unsigned>(ucol_secondaryOrder(ce)),
                       static_cast<unsigned>(ce & 0x3F)});
    ucol_closeElements(it);
    return out;
}

int compareLevel(const std::string &a, const std::string &b, int level)
{
    auto weights = [level](const std::string &s) {
        std::vector<int> w;
        for (const unsigned char c : s)
            for (int i = 0; i < table[c].count; ++i) {
                const int x = level == 0   ? table[c].primary[i]
                              : level == 1 ? table[c].secondary[i]
                                           : table[c].tertiary[i];
                if (x != 0)
                    w.push_back(x);
            }
        return w;
    };
    const std::vector<int> x = weights(a), y = weights(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

int byTable(const std::string &a, const std::string &b)
{
    for (int level = 0; level < 3; ++level)
        if (const int c = compareLevel(a, b, level))
            return c;
    return 0;
}

int byIcu(const std::string &a, const std::string &b)
{
    std::u16string x, y;
    for (const unsigned char c : a)
        x += unicodeOf(c);
    for (const unsigned char c : b)
        y += unicodeOf(c);
    const UCollationResult r = ucol_strcoll(
        root, reinterpret_cast<const UChar *>(x.data()), static_cast<int32_t>(x.size()),
        reinterpret_cast<const UChar *>(y.data()), static_cast<int32_t>(y.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

} // namespace

int main()
{
    UErrorCode status = U_ZERO_ERROR;
    root = ucol_open("", &status);
    if (U_FAILURE(status))
        return 2;

    std::array<std::vector<Element>, 256> elements;
    std::set<unsigned> primaries, secondaries, tertiaries;
    for (int b = 0; b < 256; ++b) {
        elements[b] = elementsOf(static_cast<unsigned char>(b));
        if (elements[b].size() > 3)
            return 3;
        for (const Element &e : elements[b]) {
            if (e.primary)
                primaries.insert(e.primary);
            if (e.secondary)
                secondaries.insert(e.secondary);
            if (e.tertiary)
                tertiaries.insert(e.tertiary);
        }
    }
    if (primaries.size() > 255)
        return 4;
    // Each weight by its rank among those the 256 characters use: 0 stays "none".
    auto rank = [](const std::set<unsigned> &values, unsigned v) {
        return v == 0 ? 0 : static_cast<int>(std::distance(values.begin(), values.find(v))) + 1;
    };
    for (int b = 0; b < 256; ++b) {
        Weights &w = table[b];
        w.count = static_cast<int>(elements[b].size());
        for (int i = 0; i < w.count; ++i) {
            w.primary[i] = rank(primaries, elements[b][i].primary);
            w.secondary[i] = rank(secondaries, elements[b][i].secondary);
            w.tertiary[i] = rank(tertiaries, elements[b][i].tertiary);
        }
    }

    // Every pair of single characters, and random short texts of letters that tell orders
    // apart (accents, case, ligatures, ignorables) mixed with any byte.
    std::vector<std::string> texts;
    for (int b = 1; b < 256; ++b)
        texts.emplace_back(1, static_cast<char>(b));
    const std::string telling =
        "aAeEoOsSzZ \xE9\xC9\xF6\xD6\xDF\xC6\xE6\x8A\x9A\x9C\x8C-'.1\xBC\xDE\xFE\xAD\xA0";
    std::mt19937 random(1);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n)
            s += random() % 3 ? telling[random() % telling.size()]
                              : static_cast<char>(1 + random() % 255);
        texts.push_back(s);
    }
    long checked = 0, wrong = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); j += i < 255 ? 1 : 97) {
            const int expected = byIcu(texts[i], texts[j]);
            if (expected == 0)
                continue;
            ++checked;
            wrong += byTable(texts[i], texts[j]) != expected;
        }
    std::fprintf(stderr, "%zu primaries; %ld pairs checked against ICU %s, %ld differ\n",
                 primaries.size(), checked, U_ICU_VERSION, wrong);

    // The letter-bar letter of a character: the last of a..z whose primary is not above its
    // first primary (so accented letters go with their base letter), 0 below "a".
    std::array<int, 26> letterPrimary{};
    for (int i = 0; i < 26; ++i)
        letterPrimary[i] = table['a' + i].primary[0];
    for (int b = 0; b < 256; ++b) {
        const Weights &w = table[b];
        int first = 0;
        for (int i = 0; i < w.count && first == 0; ++i)
            first = w.primary[i];
        int letter = 0;
        for (int i = 0; i < 26 && first != 0; ++i)
            if (letterPrimary[i] <= first)
                letter = i + 1;
        std::printf("    {%d, {%d, %d, %d}, {%d, %d, %d}, {%d, %d, %d}, %d}, // %02X\n", w.count,
                    w.primary[0], w.primary[1], w.primary[2], w.secondary[0], w.secondary[1],
                    w.secondary[2], w.tertiary[0], w.tertiary[1], w.tertiary[2], letter, b);
    }
    ucol_close(root);
    return wrong == 0 ? 0 : 1;
}
