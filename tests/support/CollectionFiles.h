#pragma once

// Collection files for tests: entries made into records, a file written from them and read
// back. No display needed.

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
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

inline EntryRecord makeRecord(const Entry &e)
{
    EntryRecord r;
    r.setText(Field::TITLE, e.title);
    r.setText(Field::ARTIST, e.artist);
    r.setText(Field::CATEGORY, e.category);
    r.setText(Field::LOCATION, e.location);
    r.setText(Field::CONTENTS, e.contents);
    r.setText(Field::SONGS, e.songs);
    r.setByte(Field::DELETED, e.deleted);
    r.setLong(Field::CREATEDDATE, 80000);
    r.setLong(Field::CREATEDTIME, 100);
    r.setLong(Field::CHANGEDDATE, 80000);
    r.setLong(Field::CHANGEDTIME, 100);
    buildKeys(r);
    return r;
}

// Every record of a collection file in file order, the header first.
inline std::vector<EntryRecord> readCollection(const QString &path)
{
    std::vector<EntryRecord> out;
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    if (file.open(kOpenReadOnlyDenyNone) != StoreCode::NoError)
        return out;
    EXPECT_EQ(file.setFileOrder(), StoreCode::NoError);
    while (file.next() == StoreCode::NoError)
        out.push_back(buffer);
    EXPECT_EQ(file.close(), StoreCode::NoError);
    return out;
}

inline std::vector<std::string> titlesOf(const std::vector<EntryRecord> &records, int deleted)
{
    std::vector<std::string> out;
    for (std::size_t i = 1; i < records.size(); ++i)
        if (records[i].byteValue(Field::DELETED) == deleted)
            out.emplace_back(records[i].text(Field::TITLE));
    return out;
}

// A new collection file: `header`, then a record per entry, in file order.
inline void writeCollection(const QString &path, const std::vector<Entry> &entries,
                            const EntryRecord &header = {})
{
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    ASSERT_EQ(file.create(), 0);
    ASSERT_EQ(file.open(), 0);
    buffer = header;
    ASSERT_EQ(file.add(), 0);
    for (const Entry &e : entries) {
        buffer = makeRecord(e);
        ASSERT_EQ(file.add(), 0);
    }
    ASSERT_EQ(file.close(), 0);
}

} // namespace vantrel::testing
