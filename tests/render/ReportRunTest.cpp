/*
 * Runs whole reports over a few entries and checks what they print, report and leave behind in the
 * session. A run goes start, firstEvent, beginPrinting, then tick until it returns true, then
 * finish and end; some tests take these steps by hand, others use the fixture's run() or
 * runWithoutWindows. PRINTOK stands for the answer to the page range question and has to be set
 * before beginPrinting. Afterwards GLOBALRESPONSE is 1 for a printed report and 2 for none, and
 * KESTRUM_USED is back at 0 once end has been called.
 */
#include "support/ReportFixture.h"

#include "reports/ShortReports.h"

#include <QStringList>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

const ReportMember &titleReport()
{
    return *findShortReport(QStringLiteral("JUSTTITLEREPORT"));
}

// The box a fault of the run calls for.
MessageRequest boxOf(const RunFault &fault)
{
    const std::optional<StandardBox> shown = standardBox(fault.message);
    return shown ? shown->box : MessageRequest{};
}

// The footer's page number of a page model.
QString printedPageNumber(const Page &page)
{
    // The number is recognised by its exact position in the footer, so moving it in the report
    // makes this return an empty text.
    for (const PageText *text : page.texts())
        if (text->rect.left() == 6552 && text->rect.top() == 10015)
            return text->text;
    return {};
}

using ReportRunTest = ReportFixture;

TEST(PercentText, RightAlignedInThreePlaces)
{
    EXPECT_EQ(percentText(4), QStringLiteral("  4% Completed"));
    EXPECT_EQ(percentText(12), QStringLiteral(" 12% Completed"));
    EXPECT_EQ(percentText(100), QStringLiteral("100% Completed"));
}

TEST_F(ReportRunTest, ProgressCountsAgainstFiveHundredWhateverTheCollection)
{
    struct Case {
        int entries;
        std::vector<int> shown; // percents handed to the window, in order
    };
    // The percentage is entries / 5: 4 entries give 0 and show nothing, 5 give 1, and 2000 would
    // give 400 but stop at 100, with each value shown once.
    std::vector<int> upTo100;
    for (int p = 1; p <= 100; ++p)
        upTo100.push_back(p);
    int added = 0;
    for (const Case &c : {Case{4, {}}, Case{5, {1}}, Case{2000, upTo100}}) {
        // The entries stay between cases, so just the difference is added: 4, then 1, then 1995.
        addNumbered(c.entries - added);
        added = c.entries;
        ReportRun run(session, titleReport());
        std::vector<int> shown;
        run.setProgressShown([&shown](int percent) { shown.push_back(percent); });
        ASSERT_TRUE(run.start().opened());
        ASSERT_TRUE(run.firstEvent());
        session.PRINTOK = 1;
        ASSERT_TRUE(run.beginPrinting());
        // Starts at 1 to count the tick that returns true, for which the loop body does not run.
        int ticks = 1;
        while (!run.tick())
            ++ticks;
        EXPECT_EQ(run.RECORDSPROCESSED, c.entries);
        EXPECT_EQ(shown, c.shown) << c.entries << " entries";
        EXPECT_EQ(run.THERMOMETER, c.entries / 5 > 100 ? 100 : c.entries / 5);
        // 25 entries a tick, the one fetched last printed first in the next.
        EXPECT_EQ(ticks, (c.entries + 24) / 25) << c.entries << " entries";
        EXPECT_TRUE(run.finish());
        run.end();
        EXPECT_EQ(session.GLOBALRESPONSE, 1);
    }
}

TEST_F(ReportRunTest, NothingPassingTheFilterAsksNoRangeAndGivesBackTheFile)
{
    addEntries({[](EntryRecord &r) { r.setText(Field::TITLE, "Deleted one"); r.setByte(Field::DELETED, 1); }});
    ReportRun run(session, titleReport());
    ASSERT_TRUE(run.start().opened());
    EXPECT_EQ(session.KESTRUM_USED, 1);
    EXPECT_FALSE(run.firstEvent());
    EXPECT_EQ(run.composer(), nullptr); // no report opened
    EXPECT_FALSE(run.finish());
    // Needed even though no report was opened: start raised the use count, and it has to come down
    // again.
    run.end();
    EXPECT_EQ(session.GLOBALRESPONSE, 2);
    EXPECT_EQ(session.KESTRUM_USED, 0);
    EXPECT_FALSE(KESTRUM.isOpen());
    EXPECT_TRUE(scripted.messages.empty());
}

TEST_F(ReportRunTest, PageRangeKeepsOnlyItsPagesAndNumbersCountEveryPage)
{
    addNumbered(180); // 33 one-line entries a page: 6 pages
    struct Case {
        int from, to;
        QStringList kept;
    };
    // -1 sets no limit, a range past the end stops at the last page, and 0 to 0 or a reversed
    // range keeps nothing, yet the run still counts as printed.
    const std::vector<Case> cases = {
        {-1, -1, {"1", "2", "3", "4", "5", "6"}},
        {3, 4, {"3", "4"}},
        {0, 0, {}},
        {4, 2, {}},
        {3, 99, {"3", "4", "5", "6"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(titleReport(), c.from, c.to), 1);
        // All six pages are made whatever the range, which decides just the ones that are kept.
        ASSERT_EQ(made.size(), 6u) << c.from << "-" << c.to;
        QStringList kept;
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(printedPageNumber(made[i].page), QString::number(i + 1));
            if (made[i].kept)
                kept << printedPageNumber(made[i].page);
        }
        EXPECT_EQ(kept, c.kept) << c.from << "-" << c.to;
        EXPECT_EQ(keptCount, c.kept.size());
        // Two runs in a row: each starts with the file's use count back at 0.
        EXPECT_EQ(session.KESTRUM_USED, 0);
    }
}

TEST_F(ReportRunTest, CancelledRangeOrProgressPrintsNothing)
{
    addNumbered(100);
    for (const bool inRange : {true, false}) {
        ReportRun run(session, titleReport());
        ASSERT_TRUE(run.start().opened());
        ASSERT_TRUE(run.firstEvent());
        // 0 is a cancel at the range question, so beginPrinting refuses; with 1 the cancel comes
        // later, after one tick.
        session.PRINTOK = inRange ? 0 : 1;
        EXPECT_EQ(run.beginPrinting(), !inRange);
        if (!inRange) {
            EXPECT_FALSE(run.tick());
            run.cancel();
            EXPECT_TRUE(run.tick()); // nothing more is printed
            // One tick's 25 entries and the one fetched ahead, out of 100.
            EXPECT_EQ(run.RECORDSPROCESSED, 26);
        }
        EXPECT_FALSE(run.finish());
        run.end();
        EXPECT_EQ(session.GLOBALRESPONSE, 2) << inRange;
        EXPECT_EQ(session.KESTRUM_USED, 0);
        EXPECT_FALSE(KESTRUM.isOpen());
    }
}

TEST_F(ReportRunTest, FetchErrorCallsForMessage35AndCompletesWithWhatItHas)
{
    addNumbered(10);
    // The failure is set up when the run opens its cursor; four reads succeed and the fifth fails.
    session.cursorOpened = [](RecordFile &file) { file.failNext(StoreOp::Next, StoreCode::FileSystemError, 4); };
    EXPECT_EQ(run(titleReport()), 1);
    EXPECT_TRUE(scripted.messages.empty()); // the run shows nothing itself
    ASSERT_EQ(lastRun.faults.size(), 1u);
    EXPECT_EQ(lastRun.faults[0].step, RunFault::Step::RecordRead);
    const MessageRequest box = boxOf(lastRun.faults[0]);
    EXPECT_EQ(box.caption, QStringLiteral("Record Retrieval Error"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("from the Kestrum file")));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error: (disk I/O error (10))")))
        << box.text.toStdString();
    ASSERT_EQ(made.size(), 1u);
    // Four entries were read before the error (the title key leaves the blank header out).
    int lines = 0;
    // Each printed entry draws one line on the page, so counting lines counts entries.
    for (const PageItem &item : made[0].page.items)
        lines += std::holds_alternative<PageLine>(item);
    EXPECT_EQ(lines, 4);
}

// The window finishes with what it has; a caller without windows learns that a record was
// not read, wherever it came in the order, and which error it was.
TEST_F(ReportRunTest, ARecordThatCouldNotBeReadIsToldToTheCallerWithoutWindows)
{
    addNumbered(10);
    struct Case {
        int skip;     // reads that succeed before the failing one
        int response; // the run's outcome
    };
    // With four entries read there is a report, so the outcome is 1; failing at the first leaves
    // nothing to print, so 2. The read error is told in both cases.
    for (const Case c : {Case{4, 1}, Case{0, 2}}) {
        SCOPED_TRACE(c.skip);
        // `skip` is copied into the hook, which stays in the session after this statement.
        session.cursorOpened = [skip = c.skip](RecordFile &file) {
            file.failNext(StoreOp::Next, StoreCode::FileSystemError, skip);
        };
        StoredPages pages(QSizeF(8500, 11000));
        StoredPagesSink sink(pages);
        const RunResult result = runWithoutWindows(session, titleReport(), -1, -1, sink);
        EXPECT_EQ(result.response, c.response);
        ASSERT_TRUE(result.readError.has_value());
        EXPECT_EQ(result.readError->code, StoreCode::FileSystemError);
        ASSERT_EQ(result.faults.size(), 1u);
        EXPECT_EQ(boxOf(result.faults[0]).caption, QStringLiteral("Record Retrieval Error"));
    }

    // Without the hook the same report reads everything, which shows that readError comes from the
    // failure alone.
    session.cursorOpened = nullptr;
    StoredPages pages(QSizeF(8500, 11000));
    StoredPagesSink sink(pages);
    const RunResult result = runWithoutWindows(session, titleReport(), -1, -1, sink);
    EXPECT_EQ(result.response, 1);
    EXPECT_FALSE(result.readError.has_value()) << "every record read";
    EXPECT_TRUE(result.faults.empty());
}

TEST_F(ReportRunTest, FilterThatCannotBeUsedCallsForMessage36AndReadsEverything)
{
    addNumbered(3);
    ReportMember broken = titleReport();
    broken.filter = QStringLiteral("MOV:TITLE <> '' AND (");
    EXPECT_EQ(run(broken), 1);
    ASSERT_EQ(lastRun.faults.size(), 1u);
    EXPECT_EQ(lastRun.faults[0].step, RunFault::Step::ViewFilter);
    EXPECT_EQ(boxOf(lastRun.faults[0]).caption, QStringLiteral("View Open Error"));
    EXPECT_TRUE(boxOf(lastRun.faults[0])
                    .text.startsWith(QStringLiteral("Error: (Invalid Filter Expression (800))")));

    // Well formed this time, but with no value for the name it is just as unusable.
    broken.filter = QStringLiteral("UPPER(MOV:TITLE) >= UPPER(RangeLow)"); // RangeLow unbound
    EXPECT_EQ(run(broken), 1);
    ASSERT_EQ(lastRun.faults.size(), 1u);
    int lines = 0;
    for (const PageItem &item : made[0].page.items)
        lines += std::holds_alternative<PageLine>(item);
    EXPECT_EQ(lines, 3); // every entry: nothing filters

    // With the name bound the same filter works. UPPER on both sides makes case irrelevant: ENTRY
    // 0001 sorts before ENTRY 0002 and is left out, while Entry 0002 is kept.
    broken.bindings = {{QStringLiteral("RangeLow"), QStringLiteral("ENTRY 0002")}};
    EXPECT_EQ(run(broken), 1);
    EXPECT_TRUE(lastRun.faults.empty());
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(made[0].page.findText(QStringLiteral("Entry 0001")), nullptr);
    EXPECT_NE(made[0].page.findText(QStringLiteral("Entry 0002")), nullptr);
}

} // namespace
