#pragma once

#include <cstdint>
#include <string_view>

// The order of Windows-1252 texts in every list, key and report: the language order of the
// Unicode root collation, in which accented letters sort with their base letter ("Éditions"
// beside "Editions", "Ömega" before "Zeta"), letter case and accents count only between
// texts that are otherwise alike, and punctuation and digits come before letters. The table
// behind it is fixed (scripts/collation-table.cpp made it from ICU), so a collection keyed
// on one machine is in order on every other, whatever the locale there.

namespace vantrel::textorder {

// <0, 0, >0. Trailing blanks are ignored; texts that differ in any other byte never compare
// equal (alike texts end in byte order).
int compare(std::string_view a, std::string_view b);
// Without regard to letter case: texts that are the same once upper-cased compare equal.
int compareNoCase(std::string_view a, std::string_view b);

// The order of two texts that have come apart at the characters `a` and `b` (the texts up to
// them being the same) when their letters settle it: <0 or >0, else 0 (the letters are alike, or
// one is a character without a letter of its own) and the texts must be compared whole.
int compareFirstLetters(unsigned char a, unsigned char b);

// The first 16 primary weights of a text (its letters and signs without accents or case; 0s
// after its end) as two big-endian numbers: two texts whose numbers differ compare as the
// numbers do, so a sort settles most comparisons without reaching the texts.
struct PrimaryPrefix {
    std::uint64_t high;
    std::uint64_t low;
};
PrimaryPrefix primaryPrefix(std::string_view text);
// The first 32 primary weights likewise, as four numbers, in one walk over the text.
struct PrimaryWeights32 {
    std::uint64_t words[4];
};
PrimaryWeights32 primaryWeights32(std::string_view text);

// The letter-bar letter a text files under: 1 for A ... 26 for Z, accented letters with their
// base letter, letters after Z (Þ) as Z; 0 when it starts with a digit, a blank or a sign.
int letterOf(std::string_view text);

} // namespace vantrel::textorder
