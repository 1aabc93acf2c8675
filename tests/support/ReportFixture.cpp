/*
 * Builds a collection file on disk for report tests and runs report members over it. Records reach
 * the file through MOV, the buffer KESTRUM is bound to: it is cleared, filled, and then written by
 * add(). The constructor sets the path before freshCollection creates the file there, and a run
 * reads through the session made over that same file.
 */
#include "support/ReportFixture.h"

#include "support/CollectionFiles.h"

using namespace vantrel;

ReportFixture::ReportFixture()
{
    KESTRUM.setPath(folder.file(QStringLiteral("Reports.vtl")));
    freshCollection();
}

void ReportFixture::freshCollection()
{
    // Also reached from the constructor with nothing opened yet, where close() is expected to
    // return 0 too.
    EXPECT_EQ(KESTRUM.close(), 0);
    EXPECT_EQ(KESTRUM.create(), 0);
    EXPECT_EQ(KESTRUM.open(), 0);
    MOV.clear();
    EXPECT_EQ(KESTRUM.add(), 0); // the header record: never an entry
}

void ReportFixture::addEntries(const std::vector<Fill> &entries)
{
    if (!KESTRUM.isOpen()) {
        ASSERT_EQ(KESTRUM.open(), 0);
    }
    ASSERT_EQ(KESTRUM.beginTransaction(), 0);
    for (const Fill &fill : entries) {
        MOV.clear();
        fill(MOV);
        // Keys are built after the fill so that they match the fields being written.
        buildKeys(MOV);
        ASSERT_EQ(KESTRUM.add(), 0);
    }
    ASSERT_EQ(KESTRUM.commit(), 0);
}

void ReportFixture::addNumbered(int count, Field field)
{
    std::vector<Fill> entries;
    // The text is captured by value because the fills run later, in addEntries, when the loop
    // variable is gone. For a field other than the title, both hold the same text, such as "Entry
    // 0001".
    for (const std::string &text : vantrel::testing::numberedTitles("Entry ", count, 1, 4))
        entries.push_back([text, field](EntryRecord &r) {
            r.setText(Field::TITLE, text);
            if (field != Field::TITLE)
                r.setText(field, text);
        });
    addEntries(entries);
}

int ReportFixture::run(const reports::ReportMember &member, int from, int to)
{
    made.clear();
    reports::StoredPages pages;
    reports::StoredPagesSink sink(pages);
    lastRun = reports::runWithoutWindows(session, member, from, to, sink,
                                         [this](const reports::Page &page, bool kept) {
                                             made.push_back({page, kept});
                                         });
    // The pages end with this call, so their count is taken here and the copies in made serve the
    // test afterwards.
    keptCount = pages.count();
    return lastRun.response;
}
