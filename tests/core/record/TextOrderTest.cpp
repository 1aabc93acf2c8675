// The language order of Windows-1252 texts: case-free comparison, the letter a text files
// under, and the quick first-letters comparison of the sorts.

#include "data/record/TextOrder.h"

#include "data/record/Cp1252.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Short texts of the characters that tell orders apart: accents, case, ligatures, signs,
// ignorable ones, blanks inside and at the end.
std::vector<std::string> tellingTexts(int count)
{
    const std::string alphabet =
        "aAeEoOsSzZ "
        "\xE9\xC9\xF6\xD6\xDF\xC6\xE6\x8A\x9A\x9C\x8C\xFF\x9F-'.19\xBC\xDE\xFE\xAD\xA0\x01";
    std::mt19937 random(11);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string s;
        for (int n = static_cast<int>(random() % 20); n > 0; --n)
            s += alphabet[random() % alphabet.size()];
        texts.push_back(s);
    }
    return texts;
}

TEST(TextOrder, CaseFreeComparisonEqualsTextsTheSameOnceUpperCased)
{
    for (int b = 1; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        const std::string upper(1, static_cast<char>(cp1252::upper(static_cast<unsigned char>(b))));
        EXPECT_EQ(textorder::compareNoCase("x" + c + "y", "x" + upper + "y"), 0) << b;
    }
    struct Case {
        const char *a;
        const char *b;
        int order;
    };
    const Case cases[] = {
        {"\xE9t\xE9", "\xC9T\xC9", 0},
        {"Editions",
         "\xE9"
         "ditions",
         -1}, // accents still count
        {"\xC9"
         "dition",
         "editions", -1}, // after the letters
        {"Strasse",
         "STRA\xDF"
         "E",
         -1}, // ß is ss with a difference of its own
        {"Zeta", "\xD6MEGA", 1},
        {"apple ", "APPLE", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(textorder::compareNoCase(c.a, c.b), c.order);
        EXPECT_EQ(textorder::compareNoCase(c.b, c.a), -c.order);
    }
    // A total order: equal only where upper-cased bytes are, and transitive over a sort.
    std::vector<std::string> texts = tellingTexts(2000);
    std::sort(texts.begin(), texts.end(), [](const std::string &a, const std::string &b) {
        return textorder::compareNoCase(a, b) < 0;
    });
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const int c = textorder::compareNoCase(texts[i - 1], texts[i]);
        EXPECT_LE(c, 0) << i;
        auto trimmed = [](std::string s) {
            s.erase(s.find_last_not_of(' ') + 1);
            return cp1252::upper(s);
        };
        EXPECT_EQ(c == 0, trimmed(texts[i - 1]) == trimmed(texts[i])) << i;
    }
}

TEST(TextOrder, ATextFilesUnderTheLetterOfItsBaseLetter)
{
    struct Case {
        const char *text;
        int letter;
    };
    const Case cases[] = {
        {"\xC9"
         "ditions",
         5},
        {"\xE9t\xE9", 5},
        {"\xD6mega", 15},
        {"\xF8l", 15},
        {"\xC6sop", 1},
        {"\xDF", 19},
        {"\x8A"
         "edo",
         19},
        {"\xFF"
         "es",
         25},
        {"\xDEorn", 26},
        {"zoo", 26},
        {"9 Lives", 0},
        {" Word", 0},
        {"(Beta)", 0},
        {"", 0},
        {"\xAD"
         "Zeta",
         26}, // a soft hyphen has no letter
    };
    for (const Case &c : cases)
        EXPECT_EQ(textorder::letterOf(c.text), c.letter) << c.text;

    // Along the order the letter never goes back: the letter bar's jump can take the first row
    // at or after a letter.
    std::vector<std::string> texts = tellingTexts(3000);
    for (int b = 1; b < 256; ++b)
        texts.emplace_back(1, static_cast<char>(b));
    std::sort(texts.begin(), texts.end(), [](const std::string &a, const std::string &b) {
        return textorder::compare(a, b) < 0;
    });
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_LE(textorder::letterOf(texts[i - 1]), textorder::letterOf(texts[i]))
            << texts[i - 1] << " / " << texts[i];
}

TEST(TextOrder, TheFirstLettersOrderTextsAsTheFullComparisonDoes)
{
    const std::vector<std::string> texts = tellingTexts(600);
    for (const std::string &a : texts)
        for (const std::string &b : texts) {
            const textorder::PrimaryPrefix x = textorder::primaryPrefix(a);
            const textorder::PrimaryPrefix y = textorder::primaryPrefix(b);
            if (x.high == y.high && x.low == y.low)
                continue;
            const bool quick = x.high != y.high ? x.high < y.high : x.low < y.low;
            ASSERT_EQ(quick, textorder::compare(a, b) < 0) << a << " / " << b;
        }
}

// The 16 weights after the first 16 (the last two numbers of the 32) carry the order on where
// those are alike, also when a letter that counts as two ("\xDF" as ss) straddles the 16th
// weight; the first two numbers are the first 16 weights.
TEST(TextOrder, TheNextLettersOrderTextsAsTheFullComparisonDoes)
{
    const std::string stem = "Sunbeam Softwar"; // 15 weights, the blank among them
    std::vector<std::string> texts;
    for (const std::string &text : tellingTexts(400))
        texts.push_back(stem + text);
    texts.push_back(stem + "\xDF"
                           "z");
    texts.push_back(stem + "st");
    for (const std::string &a : texts)
        for (const std::string &b : texts) {
            const textorder::PrimaryWeights32 wa = textorder::primaryWeights32(a);
            const textorder::PrimaryWeights32 wb = textorder::primaryWeights32(b);
            const textorder::PrimaryPrefix firstX = textorder::primaryPrefix(a);
            const textorder::PrimaryPrefix firstY = textorder::primaryPrefix(b);
            ASSERT_EQ(wa.words[0], firstX.high) << a;
            ASSERT_EQ(wa.words[1], firstX.low) << a;
            const textorder::PrimaryPrefix x{wa.words[2], wa.words[3]};
            const textorder::PrimaryPrefix y{wb.words[2], wb.words[3]};
            if (firstX.high != firstY.high || firstX.low != firstY.low ||
                (x.high == y.high && x.low == y.low))
                continue;
            const bool quick = x.high != y.high ? x.high < y.high : x.low < y.low;
            ASSERT_EQ(quick, textorder::compare(a, b) < 0) << a << " / " << b;
        }
}

} // namespace
