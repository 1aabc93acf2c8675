#pragma once

#include "data/record/EntryRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// Synthetic collections for the benchmarks: N entries that look like a real
// software inventory (a few dozen categories, a few hundred suppliers, notes
// and system requirements with CR LF line breaks, about one entry in twenty
// with accented Windows-1252 letters, dates as day-number digits, prices).
// Entry i depends only on the seed and i, so any slice of a collection can be
// made again without making what comes before it.

namespace vantrel {
class RecordFile;
}

namespace vantrel::bench {

inline constexpr std::uint64_t kDefaultSeed = 0x56544C2D42454E43ULL;

// A made-up word found in the notes of exactly one entry in a hundred and in no other field or
// entry: what the find benchmark looks for.
inline constexpr const char *kFindMarker = "Quorvellane";

class CollectionGenerator {
public:
    explicit CollectionGenerator(std::uint64_t seed = kDefaultSeed);

    std::uint64_t seed() const { return m_seed; }

    // Entry number `index` (from 0), keys built, live (DELETED 0).
    void makeEntry(std::int64_t index, EntryRecord &rec) const;
    // The record a collection starts with: everything blank or zero but the created and changed
    // stamps, which are fixed so that two runs give the same file.
    void makeHeader(EntryRecord &rec) const;

    static bool hasFindMarker(std::int64_t index);

private:
    std::uint64_t m_seed;
};

// Creates the collection at `path` (replacing it): the header record, then entries 0 to count-1,
// appended in bulk mode; `change`, when given, changes each entry before it is written.
// Returns the store's error code.
int writeCollection(const QString &path, std::int64_t count, const CollectionGenerator &generator,
                    const std::function<void(std::int64_t index, EntryRecord &rec)> &change = {});

// The same records as comma-delimited text, the header record first, as the converters write
// them. False with `error` set when the file cannot be written.
bool writeCsv(const QString &path, std::int64_t count, const CollectionGenerator &generator,
              std::string &error);

// Adds entries first to first+count-1 to an open file with keys maintained (no transaction of
// its own). Returns the store's error code.
int addEntries(RecordFile &file, std::int64_t first, std::int64_t count,
               const CollectionGenerator &generator);

} // namespace vantrel::bench
