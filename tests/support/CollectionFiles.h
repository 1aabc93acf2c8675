#pragma once

// Collection files for tests: entries made into records, files written from them and read
// back. No display needed. Every test that makes a collection file makes it here.

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::testing {

// An entry of a test collection: the fields the tests look at.
struct Entry {
    std::string title{};
    std::string artist{}; // supplier
    std::string category{};
    std::string location{};
    std::string contents{}; // notes
    std::string songs{};    // system requirements
    std::uint8_t deleted = 0;
};

// The entry as a saved record: its fields, a creation and change time, its sort strings.
EntryRecord makeRecord(const Entry &e);
// `count` titles: `prefix` followed by `first`, `first` + 1, ..., each number given at least
// `digits` digits ("Entry 0001").
std::vector<std::string> numberedTitles(const std::string &prefix, int count, int first = 0,
                                        int digits = 0);

// A new collection file: `header`, then a record per entry, in file order.
void writeCollection(const QString &path, const std::vector<Entry> &entries,
                     const EntryRecord &header = {});
// A new collection file holding exactly `records`, in file order (the first is its header).
void writeRecords(const QString &path, const std::vector<EntryRecord> &records);
// A new collection file: a blank header, then a record holding only a title for each of
// `titles`, as files from before the sort strings look.
void writeTitles(const QString &path, const std::vector<std::string> &titles);

// Every record of a collection file in file order, the header first; with positions.
std::vector<EntryRecord> readCollection(const QString &path);
std::vector<std::pair<RecordPosition, EntryRecord>> numberedRecords(const QString &path);
// The titles of the records after the header whose deletion mark is `deleted`.
std::vector<std::string> titlesOf(const std::vector<EntryRecord> &records, int deleted);

} // namespace vantrel::testing
