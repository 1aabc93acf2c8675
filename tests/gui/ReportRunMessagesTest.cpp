// The standard messages of a report run as the user meets them: the run itself only says what
// went wrong; the progress window's driver shows the boxes, and the program ends where the
// collection cannot be opened.

#include "reports/ShortReports.h"
#include "reports/gui/ReportProcedure.h"
#include "reports/gui/RunMessages.h"
#include "support/ModalScript.h"
#include "support/ReportFixture.h"

#include <QFile>

#include <sqlite3.h>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

class ReportRunMessagesTest : public ReportFixture {
protected:
    // The title report with its windows; OK in the page range dialog, Exit in the preview.
    void runTitleReport(const ReportMember &member)
    {
        script.on(QStringLiteral("PRINTPAGES"), [this](QWidget *w) {
            boxesBeforeRange = static_cast<int>(scripted.messages.size());
            click(w, "?OK");
        });
        gui::ReportOutput output;
        output.preview = [this](const StoredPages &pages, QWidget *) {
            previewed.push_back(pages.count());
            return false;
        };
        gui::runReport(session, member, nullptr, output);
    }

    static const ReportMember &titleReport()
    {
        return *findShortReport(QStringLiteral("JUSTTITLEREPORT"));
    }

    // The collection closed, as after a report, with one of its keys gone.
    void closeWithADamagedKey()
    {
        ASSERT_EQ(KESTRUM.close(), 0);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(KESTRUM.path()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DROP INDEX entry_titlekeykey", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    ModalScript script;
    std::vector<int> previewed;
    int boxesBeforeRange = -1;
};

TEST_F(ReportRunMessagesTest, ARecordThatCannotBeReadIsToldAndTheRunPreviewsWhatItHas)
{
    addNumbered(10);
    session.cursorOpened = [](RecordFile &file) {
        file.failNext(StoreOp::Next, StoreCode::FileSystemError, 4);
    };
    runTitleReport(titleReport());
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Record Retrieval Error"));
    EXPECT_EQ(scripted.messages[0].text,
              QStringLiteral("Error: (disk I/O error (10)) attempting to access a record from "
                             "the Kestrum file.  Returning to previous window."));
    EXPECT_EQ(scripted.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(previewed, std::vector<int>{1});
    EXPECT_EQ(scripted.haltCount, 0);
    EXPECT_EQ(session.KESTRUM_USED, 0);

    // The same run without windows (the command line) shows the same box, through the
    // platform services, and hands the error to its caller.
    scripted.reset();
    StoredPages pages;
    StoredPagesSink sink(pages);
    std::optional<StoreError> readError;
    EXPECT_EQ(gui::runWithoutWindows(session, titleReport(), -1, -1, sink, {}, &readError), 1);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Record Retrieval Error"));
    ASSERT_TRUE(readError.has_value());
    EXPECT_EQ(readError->code, StoreCode::FileSystemError);
}

TEST_F(ReportRunMessagesTest, AFilterThatCannotBeUsedIsToldBeforeTheRangeIsAsked)
{
    addNumbered(3);
    ReportMember broken = titleReport();
    broken.filter = QStringLiteral("MOV:TITLE <> '' AND (");
    runTitleReport(broken);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(boxesBeforeRange, 1);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("View Open Error"));
    EXPECT_EQ(scripted.messages[0].text,
              QStringLiteral("Error: (Invalid Filter Expression (800)) attempting to open the "
                             "current VIEW. Filter and Range Limits ignored."));
    EXPECT_EQ(previewed, std::vector<int>{1}); // every entry, unfiltered
}

// A run that finds the collection closed opens it as CHECKOPEN does: a damaged key is
// rebuilt on Yes and the run goes on; No ends the program before any window of the run.
TEST_F(ReportRunMessagesTest, ADamagedKeyIsAskedAboutBeforeTheRunStarts)
{
    addNumbered(3);
    for (const int answer : {Button::Yes, Button::No}) {
        SCOPED_TRACE(answer);
        closeWithADamagedKey();
        scripted.reset();
        previewed.clear();
        scripted.answerMessage(answer);
        if (answer == Button::No)
            script.on(QStringLiteral("PRINTPAGES"), [](QWidget *) { ADD_FAILURE(); });
        runTitleReport(titleReport());
        ASSERT_FALSE(scripted.messages.empty());
        EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Invalid Key"));
        EXPECT_EQ(scripted.messages[0].text,
                  KESTRUM.path() +
                      QStringLiteral(" key file is invalid.  Do you want to rebuild the key?"));
        if (answer == Button::Yes) {
            EXPECT_EQ(scripted.messages.size(), 1u);
            EXPECT_EQ(scripted.haltCount, 0);
            EXPECT_EQ(previewed, std::vector<int>{1});
            EXPECT_EQ(session.GLOBALRESPONSE, 1); // the run completed
        } else {
            ASSERT_EQ(scripted.messages.size(), 2u);
            EXPECT_EQ(scripted.messages[1].caption, QStringLiteral("Halt"));
            EXPECT_EQ(scripted.messages[1].text, QStringLiteral("Invalid Key!"));
            EXPECT_EQ(scripted.haltCount, 1);
            EXPECT_TRUE(previewed.empty());
            EXPECT_EQ(session.GLOBALRESPONSE, 2);
        }
        EXPECT_EQ(session.KESTRUM_USED, 0);
    }
}

} // namespace
