/*
 * Makes collection files for tests and reads them back. Reading and writing both go through a
 * RecordFile tied to one EntryRecord as its buffer: add stores what the buffer holds, and next
 * fills it with the record it reaches. The writers end in writeRecords and the readers start from
 * numberedRecords, so the order of opening, moving and closing is kept in those two places. The
 * first record of a file is its header.
 */
#include "support/CollectionFiles.h"

#include "data/record/CollectionKeys.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vantrel::testing {

EntryRecord makeRecord(const Entry &e)
{
    EntryRecord r;
    r.setText(Field::TITLE, e.title);
    r.setText(Field::ARTIST, e.artist);
    r.setText(Field::CATEGORY, e.category);
    r.setText(Field::LOCATION, e.location);
    r.setText(Field::CONTENTS, e.contents);
    r.setText(Field::SONGS, e.songs);
    r.setByte(Field::DELETED, e.deleted);
    // Fixed dates and times, so the same entry gives the same record on every run.
    r.setLong(Field::CREATEDDATE, 80000);
    r.setLong(Field::CREATEDTIME, 100);
    r.setLong(Field::CHANGEDDATE, 80000);
    r.setLong(Field::CHANGEDTIME, 100);
    // Comes last, because the sort strings are built from the fields set above.
    buildKeys(r);
    return r;
}

std::vector<std::string> numberedTitles(const std::string &prefix, int count, int first, int digits)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i) {
        const std::string number = std::to_string(i);
        // A negative `digits` counts as 0. Cast directly, it would become a huge unsigned width.
        const std::size_t width = static_cast<std::size_t>(std::max(digits, 0));
        // With 4 digits, 9 becomes "0009". A number already as long as the width is left whole,
        // and the comparison keeps the unsigned subtraction from wrapping around.
        out.push_back(prefix + std::string(width > number.size() ? width - number.size() : 0, '0') +
                      number);
    }
    return out;
}

void writeRecords(const QString &path, const std::vector<EntryRecord> &records)
{
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    // A failed ASSERT leaves this function only. The calling test goes on, with a file that is
    // missing or incomplete.
    ASSERT_EQ(file.create(), 0) << path.toStdString();
    ASSERT_EQ(file.open(), 0) << path.toStdString();
    // One transaction: a test of thousands of records waits for one sync, not thousands.
    ASSERT_EQ(file.beginTransaction(1), 0);
    for (const EntryRecord &record : records) {
        buffer = record;
        ASSERT_EQ(file.add(), 0);
    }
    ASSERT_EQ(file.commit(), 0);
    ASSERT_EQ(file.close(), 0);
}

void writeCollection(const QString &path, const std::vector<Entry> &entries,
                     const EntryRecord &header)
{
    std::vector<EntryRecord> records{header};
    for (const Entry &e : entries)
        records.push_back(makeRecord(e));
    writeRecords(path, records);
}

void writeTitles(const QString &path, const std::vector<std::string> &titles)
{
    // The one record made here is the blank header. The records after it get no sort strings, as
    // buildKeys is not called.
    std::vector<EntryRecord> records(1);
    for (const std::string &title : titles) {
        EntryRecord r;
        r.setText(Field::TITLE, title);
        records.push_back(r);
    }
    writeRecords(path, records);
}

std::vector<std::pair<RecordPosition, EntryRecord>> numberedRecords(const QString &path)
{
    std::vector<std::pair<RecordPosition, EntryRecord>> out;
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    if (file.open(kOpenReadOnlyDenyNone) != StoreCode::NoError)
        return out; // none: the callers compare what they find
    // File order makes next return the records as they were stored, with the header first.
    EXPECT_EQ(file.setFileOrder(), StoreCode::NoError);
    while (file.next() == StoreCode::NoError)
        out.emplace_back(file.position(), buffer);
    EXPECT_EQ(file.close(), StoreCode::NoError);
    return out;
}

std::vector<EntryRecord> readCollection(const QString &path)
{
    std::vector<EntryRecord> out;
    for (auto &[position, record] : numberedRecords(path))
        out.push_back(std::move(record));
    return out;
}

std::vector<std::string> titlesOf(const std::vector<EntryRecord> &records, int deleted)
{
    std::vector<std::string> out;
    // Starts at 1 to pass over the header. An empty list, as a file that could not be opened
    // gives, yields no titles.
    for (std::size_t i = 1; i < records.size(); ++i)
        if (records[i].byteValue(Field::DELETED) == deleted)
            out.emplace_back(records[i].text(Field::TITLE));
    return out;
}

} // namespace vantrel::testing
