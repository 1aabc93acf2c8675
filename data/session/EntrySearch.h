#pragma once

#include "data/record/EntryRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The search of Find. An entry's search image is its record in the stored layout. Only the
// text fields take part: the bytes of decimals, longs and bytes are numbers, and a search for
// "8" must not list every entry whose creation date happens to hold that byte. Runs of
// consecutive text fields are searched as they lie, so the fields keep their places in the
// image for the marking.

namespace vantrel {

// Looks for one text (Windows-1252 bytes) in record bytes without copying them: the first
// character is found with memchr (once per byte that folds to it), the rest compared through
// the fold table, which is the identity unless case is ignored.
class TextSearch {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TextSearch(std::string_view pattern, bool ignoreCase);

    std::size_t length() const { return m_pattern.size(); }
    // Offset of the first occurrence inside bytes [p, p + n), or npos.
    std::size_t in(const std::uint8_t *p, std::size_t n) const;
    // True when the text occurs in the record's search image.
    bool inRecord(const EntryRecord &record) const;

private:
    static constexpr int kMaxFirst = 4;

    bool restMatches(const std::uint8_t *at) const;

    std::array<std::uint8_t, 256> m_fold{};
    std::basic_string<std::uint8_t> m_pattern;
    std::array<std::uint8_t, kMaxFirst> m_first{};
    int m_firstCount = 0;
};

} // namespace vantrel
