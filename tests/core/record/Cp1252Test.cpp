#include "data/record/Cp1252.h"

#include <gtest/gtest.h>

using namespace vantrel;

// fromUtf8 takes only sound UTF-8 of characters Windows-1252 holds; anything else is refused
// whole, never read as a '?'.
TEST(Cp1252, FromUtf8RefusesWhatItCannotHoldWhole)
{
    struct Case {
        const char *utf8;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0", "Caf\xE9 \x80 \x8A"},
        {"\xC4\x80", std::nullopt},         // U+0100
        {"\xF0\x9F\x98\x80", std::nullopt}, // a four-byte form
        {"\xF0\x80\x81\x81", std::nullopt}, // an overlong four-byte form
        {"\xC3", std::nullopt},             // cut short by the end
        {"\xE2\x82", std::nullopt},
        {"\xC3(", std::nullopt}, // not continued
        {"\x80", std::nullopt},  // a lone continuation byte
        {"\xFF", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp1252::fromUtf8(c.utf8), c.bytes) << c.utf8;
}
