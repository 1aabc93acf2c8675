#include "reports/ShortReports.h"
#include "reports/gui/ReportProcedure.h"

#include "EditingFixture.h"
#include "MainWindowFixture.h"
#include "support/ModalScript.h"
#include "support/ReportFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <deque>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

QWidget *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("PROGRESS"))
            return w;
    return nullptr;
}

// The run with its windows, the kept pages handed to a preview that records them.
class ReportWindowsTest : public ReportFixture {
protected:
    void runReport(const char *procedure)
    {
        reports::gui::ReportOutput output;
        output.preview = [this](const StoredPages &pages, QWidget *) {
            previewed.push_back(pages.count());
            if (QWidget *progress = progressWindow()) {
                progressTitle = progress->windowTitle();
                percentShown = progress->findChild<QLabel *>(QStringLiteral("?PROGRESS:PCTTEXT"))->text();
                barShown = progress->findChild<QProgressBar *>(QStringLiteral("?PROGRESS:THERMOMETER"))->value();
            }
            return choosePrint;
        };
        output.print = [this](const StoredPages &pages, QWidget *) {
            printed.push_back(pages.count());
            return true;
        };
        reports::gui::runReport(session, *findShortReport(QString::fromLatin1(procedure)), nullptr, output);
    }

    ModalScript script;
    bool choosePrint = false;
    std::vector<int> previewed;
    std::vector<int> printed;
    QString progressTitle;
    QString percentShown;
    int barShown = -1;
};

TEST_F(ReportWindowsTest, OneEntryAsksTheRangeOnceAndPreviewsOnePage)
{
    addNumbered(1);
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Choose Pages to Print"));
        EXPECT_FALSE(w->findChild<QLineEdit *>(QStringLiteral("?FROMPAGE"))->isEnabled());
        click(w, "?OK");
    });
    runReport("JUSTTITLEREPORT");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.seen.count(QStringLiteral("PRINTPAGES")), 1);
    EXPECT_EQ(previewed, std::vector<int>{1});
    EXPECT_TRUE(printed.empty()); // Exit in the preview
    EXPECT_EQ(progressTitle, QStringLiteral("Generating Report"));
    EXPECT_EQ(percentShown, QStringLiteral("0% Completed"));
    EXPECT_EQ(session.KESTRUM_USED, 0);
    EXPECT_FALSE(KESTRUM.isOpen());
}

TEST_F(ReportWindowsTest, NothingPassingShowsNoRangeAndNoPreview)
{
    addEntries({[](EntryRecord &r) { r.setText(Field::TITLE, "Nothing lent"); }});
    runReport("JUSTLENTTOREPORT");
    EXPECT_FALSE(script.seen.contains(QStringLiteral("PRINTPAGES")));
    EXPECT_TRUE(previewed.empty());
    EXPECT_EQ(session.GLOBALRESPONSE, 2);
    EXPECT_EQ(session.KESTRUM_USED, 0);
}

TEST_F(ReportWindowsTest, PercentTextAndBarFollowTheEntriesFetched)
{
    struct Case {
        int entries;
        const char *text;
        int bar;
    };
    int added = 0;
    for (const Case &c : {Case{4, "0% Completed", 0}, Case{5, "  1% Completed", 1}, Case{2000, "100% Completed", 100}}) {
        addNumbered(c.entries - added);
        added = c.entries;
        script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
        previewed.clear();
        runReport("JUSTTITLEREPORT");
        ASSERT_EQ(previewed.size(), 1u) << c.entries;
        EXPECT_EQ(percentShown, QString::fromLatin1(c.text)) << c.entries;
        EXPECT_EQ(barShown, c.bar) << c.entries;
    }
}

TEST_F(ReportWindowsTest, RangeTypedInTheDialogKeepsThosePagesForPreviewAndPrinter)
{
    addNumbered(180); // six pages
    choosePrint = true;
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) {
        click(w, "?RANGE");
        typeInto(w, "?FROMPAGE", "3");
        typeInto(w, "?TOPAGE", "4");
        click(w, "?OK");
    });
    runReport("JUSTTITLEREPORT");
    EXPECT_EQ(previewed, std::vector<int>{2});
    EXPECT_EQ(printed, std::vector<int>{2});
    EXPECT_EQ(session.PRINTPROPFROM, 3);
    EXPECT_EQ(session.PRINTPROPTO, 4);

    // Range chosen and typed, then All Pages again: the entries are off and every page is kept.
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) {
        click(w, "?RANGE");
        typeInto(w, "?FROMPAGE", "2");
        typeInto(w, "?TOPAGE", "3");
        click(w, "?ALLPAGES");
        EXPECT_FALSE(w->findChild<QLineEdit *>(QStringLiteral("?TOPAGE"))->isEnabled());
        click(w, "?OK");
    });
    runReport("JUSTTITLEREPORT");
    EXPECT_EQ(previewed, (std::vector<int>{2, 6}));
    EXPECT_EQ(session.PRINTPROPFROM, -1);
    EXPECT_EQ(session.PRINTPROPTO, -1);
}

// The page boxes take digits only, six at most: a letter, a sign or a seventh digit is refused
// with a beep as it is typed (or pasted), so what the run gets is what the boxes show.
TEST_F(ReportWindowsTest, PageBoxesTakeUpToSixDigitsOnly)
{
    addNumbered(180); // six pages
    struct Case {
        const char *typed;  // UTF-8
        const char *shown;  // in From after typing it key by key
        const char *pasted; // in To after pasting it whole
        bool beeps;
    };
    const Case cases[] = {
        {"x2", "2", "", true},
        {"-3", "3", "", true},
        {"1234567", "123456", "", true},
        {"2 ", "2", "", true},
        {"1e3", "13", "", true},
        {"0x10", "010", "", true},
        {"\xc2\xb2", "", "", true}, // a superscript two is no digit
        {"\xd9\xa3", "", "", true}, // nor is an Arabic-Indic three
        {"000004", "000004", "000004", false},
        {"3", "3", "3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QString fromShown;
        QString toPasted;
        scripted.sounds.clear();
        script.on(QStringLiteral("PRINTPAGES"), [&](QWidget *w) {
            click(w, "?RANGE");
            auto *from = w->findChild<QLineEdit *>(QStringLiteral("?FROMPAGE"));
            QTest::mouseClick(from, Qt::LeftButton);
            QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(from, Qt::Key_Backspace);
            for (const QChar ch : QString::fromUtf8(c.typed))
                QTest::sendKeyEvent(QTest::Click, from, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            fromShown = from->text();
            auto *to = w->findChild<QLineEdit *>(QStringLiteral("?TOPAGE"));
            QTest::mouseClick(to, Qt::LeftButton);
            QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(to, Qt::Key_Backspace);
            QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
            toPasted = to->text();
            typeInto(w, "?TOPAGE", "6");
            click(w, "?OK");
        });
        runReport("JUSTTITLEREPORT");
        EXPECT_EQ(fromShown, QString::fromLatin1(c.shown));
        EXPECT_EQ(!scripted.sounds.empty(), c.beeps);
        EXPECT_EQ(toPasted, QString::fromLatin1(c.pasted));
        EXPECT_EQ(session.PRINTPROPFROM, QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(session.PRINTPROPTO, 6);
    }
}

TEST_F(ReportWindowsTest, CancelCloseOrEscapeInTheRangeDialogEndsTheRun)
{
    addNumbered(3);
    enum class Leave { Cancel, CloseBox, Escape };
    for (const Leave leave : {Leave::Cancel, Leave::CloseBox, Leave::Escape}) {
        script.on(QStringLiteral("PRINTPAGES"), [leave](QWidget *w) {
            if (leave == Leave::CloseBox)
                w->close();
            else if (leave == Leave::Escape)
                QTest::keyClick(w->findChild<QWidget *>(QStringLiteral("?ALLPAGES")), Qt::Key_Escape);
            else
                click(w, "?CANCEL");
        });
        runReport("JUSTTITLEREPORT");
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(previewed.empty()) << int(leave);
        EXPECT_EQ(session.PRINTOK, 0);
        EXPECT_EQ(session.GLOBALRESPONSE, 2);
        EXPECT_EQ(session.KESTRUM_USED, 0);
        EXPECT_FALSE(KESTRUM.isOpen());
    }
}

TEST_F(ReportWindowsTest, CancelInTheProgressWindowAfterSomePagesPrintsNothing)
{
    addNumbered(2000);
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
    script.on(
        QStringLiteral("PROGRESS"), [](QWidget *w) { click(w, "?PROGRESS:CANCEL"); },
        [](QWidget *w) { return w->findChild<QProgressBar *>(QStringLiteral("?PROGRESS:THERMOMETER"))->value() >= 10; });
    runReport("JUSTTITLEREPORT");
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(previewed.empty());
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(session.GLOBALRESPONSE, 2);
    EXPECT_EQ(session.KESTRUM_USED, 0);
}

// The Reports menu of the main window: the item runs its report, the real preview shows,
// and the collection is loaded again, back on "ALL".
class ReportsMenuTest : public MainWindowFixture {};

TEST_F(ReportsMenuTest, ItemRunsItsReportAndTheCollectionIsReloaded)
{
    const QString path = makeCollection(QStringLiteral("Menu.vtl"), {{"Alpha", "Acme", "Games"}, {"Beta", "Bolt", "Tools"}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    setAutoCloseModals(false);
    clickTab(2);
    ASSERT_EQ(window().selectedTab(QStringLiteral("?SHEET")), 2);

    ModalScript script;
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
    bool previewShown = false;
    script.onAny(
        [](QWidget *w) { return qobject_cast<QMainWindow *>(w) && w->findChild<QAction *>(QStringLiteral("?EXIT")); },
        [&previewShown](QWidget *w) {
            previewShown = true;
            w->findChild<QAction *>(QStringLiteral("?EXIT"))->trigger();
        });
    trigger(QStringLiteral("?JUSTARTISTREPORT"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 10000));
    EXPECT_TRUE(previewShown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().selectedTab(QStringLiteral("?SHEET")) == 1; }, 5000));
    EXPECT_TRUE(main->isCollectionOpen());
    EXPECT_EQ(rows().size(), 2);
}

// A report reads the collection into the form's buffer and the reload shows the first entry:
// an entry being edited is asked about first, as when leaving the program.
class ReportsMenuEditTest : public vantrel::testing::MainWindowTest {};

TEST_F(ReportsMenuEditTest, AnEditedEntryIsAskedAboutBeforeTheReportRuns)
{
    open(vantrel::testing::threeEntries());
    setAutoCloseModals(false);
    clickRow("Word (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));

    ModalScript script;
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?CANCEL"); });
    scripted.answerMessage(Button::Cancel);
    trigger(QStringLiteral("?JUSTTITLEREPORT"));
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Update Cancelled"));
    EXPECT_FALSE(script.done()); // no report ran
    EXPECT_EQ(shown(Field::LOCATION), "Attic");

    // Yes saves it; the report then runs (cancelled here in its page range).
    scripted.answerMessage(Button::Yes);
    trigger(QStringLiteral("?JUSTTITLEREPORT"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 5000));
    bool saved = false;
    for (const EntryRecord &r : vantrel::testing::readCollection(path()))
        saved = saved || (r.text(Field::LOCATION) == "Attic" && r.byteValue(Field::DELETED) == 0);
    EXPECT_TRUE(saved);
}

} // namespace
