/*
 * Finds a text in raw record bytes, with or without regard to case. The constructor folds the
 * pattern and gathers the byte values that can start a match. A search then hops between those
 * bytes with memchr and compares the remainder through the same fold table, over one stretch of
 * adjoining text fields after another. Nothing in the object changes after construction, so one
 * search serves any number of records.
 */
#include "data/session/EntrySearch.h"

#include "data/record/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vantrel {

namespace {

struct TextRun {
    std::size_t offset;
    std::size_t length;
};

// The stretches of consecutive text fields of the record.
const std::vector<TextRun> &textRuns()
{
    static const std::vector<TextRun> runs = [] {
        std::vector<TextRun> out;
        for (const FieldInfo &info : fieldTable()) {
            if (info.type != FieldType::Text)
                continue;
            // A field joins the last run only if it starts exactly where that run ends: offset 0
            // width 10, then offset 10 width 5, give one run of 15. A match may therefore cross
            // from one text field into the next, but not across a number.
            if (!out.empty() && out.back().offset + out.back().length == info.offset)
                out.back().length += info.width;
            else
                out.push_back({info.offset, info.width});
        }
        return out;
    }();
    return runs;
}

} // namespace

TextSearch::TextSearch(std::string_view pattern, bool ignoreCase)
{
    for (int b = 0; b < 256; ++b)
        m_fold[static_cast<std::size_t>(b)] = ignoreCase
                                                  ? cp1252::upper(static_cast<unsigned char>(b))
                                                  : static_cast<std::uint8_t>(b);
    m_pattern.reserve(pattern.size());
    for (char c : pattern)
        m_pattern.push_back(m_fold[static_cast<unsigned char>(c)]);
    if (m_pattern.empty())
        return;
    // Several bytes can share a fold, as 'a' and 'A' do when case is ignored, and each needs its
    // own memchr. kMaxFirst must cover the largest such group, since further bytes are not looked
    // for.
    for (int b = 0; b < 256 && m_firstCount < kMaxFirst; ++b)
        if (m_fold[static_cast<std::size_t>(b)] == m_pattern[0])
            m_first[m_firstCount++] = static_cast<std::uint8_t>(b);
}

std::size_t TextSearch::in(const std::uint8_t *p, std::size_t n) const
{
    const std::size_t m = m_pattern.size();
    if (m == 0 || n < m)
        return npos;
    // With n = 10 and m = 3 this is p + 8: starts 0 to 7 leave room for the whole pattern, so
    // restMatches stays inside the range.
    const std::uint8_t *end = p + (n - m + 1); // where a match may start
    std::array<const std::uint8_t *, kMaxFirst> next{};
    auto seek = [&](int k, const std::uint8_t *from) {
        const void *hit = std::memchr(from, m_first[k], static_cast<std::size_t>(end - from));
        next[k] = hit ? static_cast<const std::uint8_t *>(hit) : end;
    };
    for (int k = 0; k < m_firstCount; ++k)
        seek(k, p);
    for (;;) {
        const std::uint8_t *candidate = end;
        for (int k = 0; k < m_firstCount; ++k)
            candidate = std::min(candidate, next[k]);
        if (candidate == end)
            return npos;
        if (restMatches(candidate))
            return static_cast<std::size_t>(candidate - p);
        // Only the finder standing on the rejected byte moves on. The others keep their hits, so
        // no finder scans a byte twice.
        for (int k = 0; k < m_firstCount; ++k)
            if (next[k] == candidate)
                seek(k, candidate + 1);
    }
}

bool TextSearch::inRecord(const EntryRecord &record) const
{
    const std::uint8_t *base = record.data();
    for (const TextRun &run : textRuns())
        if (in(base + run.offset, run.length) != npos)
            return true;
    return false;
}

bool TextSearch::restMatches(const std::uint8_t *at) const
{
    for (std::size_t i = 1; i < m_pattern.size(); ++i)
        if (m_fold[at[i]] != m_pattern[i])
            return false;
    return true;
}

} // namespace vantrel
