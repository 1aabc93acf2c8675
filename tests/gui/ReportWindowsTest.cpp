#include "reports/CustomReport.h"
#include "reports/ShortReports.h"
#include "reports/gui/CustomOptions.h"
#include "reports/gui/ReportProcedure.h"

#include "EditingFixture.h"
#include "MainWindowFixture.h"
#include "support/ModalScript.h"
#include "support/ReportFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>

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

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A run long enough for many ticks: a repaint the progress window needs in the middle of it
// is made in the middle of it, and a click on Cancel there stops it before its end.
TEST_F(ReportWindowsTest, CancelInTheProgressWindowAfterSomePagesPrintsNothing)
{
    addNumbered(20000);
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
    std::unique_ptr<PaintCounter> barPaints;
    script.on(
        QStringLiteral("PROGRESS"), [](QWidget *w) { click(w, "?PROGRESS:CANCEL"); },
        [&barPaints](QWidget *w) {
            auto *bar = w->findChild<QProgressBar *>(QStringLiteral("?PROGRESS:THERMOMETER"));
            if (barPaints)
                return barPaints->paints > 0;
            if (bar->value() == 100) {
                // The printing is under way: the bar wants drawing again, as when a window
                // that covered it goes away.
                barPaints = std::make_unique<PaintCounter>(bar);
                bar->update();
            }
            return false;
        });
    runReport("JUSTTITLEREPORT");
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(previewed.empty());
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(session.GLOBALRESPONSE, 2);
    EXPECT_EQ(session.KESTRUM_USED, 0);
    EXPECT_FALSE(KESTRUM.isOpen());
}

// However the window slices the run into ticks, its pages are those of the run without
// windows (the command line's), which prints 25 entries a step: byte for byte, all pages or a
// range.
TEST_F(ReportWindowsTest, PagesFromTheWindowAreThoseOfTheRunWithoutWindows)
{
    addNumbered(6000); // 182 pages
    struct Case {
        int from, to;
        int pages;
    };
    for (const Case c : {Case{-1, -1, 182}, Case{3, 5, 3}, Case{181, 250, 2}}) {
        SCOPED_TRACE(c.from);
        std::vector<QByteArray> shown;
        reports::gui::ReportOutput output;
        output.preview = [&shown](const StoredPages &pages, QWidget *) {
            for (int i = 0; i < pages.count(); ++i)
                shown.push_back(pages.page(i).data());
            return false;
        };
        script.on(QStringLiteral("PRINTPAGES"), [c](QWidget *w) {
            if (c.from != -1) {
                click(w, "?RANGE");
                typeInto(w, "?FROMPAGE", std::to_string(c.from).c_str());
                typeInto(w, "?TOPAGE", std::to_string(c.to).c_str());
            }
            click(w, "?OK");
        });
        const ReportMember &member = *findShortReport(QStringLiteral("JUSTTITLEREPORT"));
        reports::gui::runReport(session, member, nullptr, output);

        StoredPages expected;
        StoredPagesSink sink(expected);
        ASSERT_EQ(runWithoutWindows(session, member, c.from, c.to, sink).response, 1);
        ASSERT_EQ(expected.count(), c.pages);
        ASSERT_EQ(shown.size(), std::size_t(c.pages));
        for (int i = 0; i < c.pages; ++i)
            EXPECT_EQ(shown[i], expected.page(i).data()) << "page " << i;
    }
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
        [](QWidget *w) { return w->objectName() == QLatin1String("REPORTPREVIEW") && w->findChild<QAction *>(QStringLiteral("?EXIT")); },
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

// A report reads through a cursor of its own: an entry being edited is not asked about, the
// report prints what is saved, and after the reload the form holds the entry with what was typed.
class ReportsMenuEditTest : public vantrel::testing::MainWindowTest {
protected:
    // Runs the printout of the menu item through its page range to the preview, and leaves it.
    void printThroughPreview(const char *item)
    {
        ModalScript script;
        script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
        script.onAny(
            [](QWidget *w) { return w->objectName() == QLatin1String("REPORTPREVIEW") && w->findChild<QAction *>(QStringLiteral("?EXIT")); },
            [](QWidget *w) { w->findChild<QAction *>(QStringLiteral("?EXIT"))->trigger(); });
        trigger(QString::fromLatin1(item));
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 10000));
    }
};

TEST_F(ReportsMenuEditTest, AnEditedEntryKeepsWhatWasTypedAcrossTheReport)
{
    open(vantrel::testing::threeEntries());
    setAutoCloseModals(false);
    clickRow("Word (Acme)");
    type(Field::LOCATION, QStringLiteral("Attic"));

    for (const char *item : {"?JUSTTITLEREPORT", "?TITLEREPORT"}) {
        SCOPED_TRACE(item);
        printThroughPreview(item);
        EXPECT_TRUE(scripted.messages.empty()); // no question first
        // The reload happened (back on ALL) and the form holds the edited entry as typed.
        EXPECT_EQ(window().selectedTab(QStringLiteral("?SHEET")), 1);
        EXPECT_EQ(selectedText(), "Word (Acme)");
        EXPECT_EQ(shown(Field::LOCATION), "Attic");
        EXPECT_TRUE(enabled(vantrel::testing::kSave));
        // Nothing was saved on the way.
        for (const EntryRecord &r : records())
            EXPECT_NE(r.text(Field::LOCATION), "Attic");
    }
    // Saved when the user saves it.
    press(vantrel::testing::kSave);
    bool saved = false;
    for (const EntryRecord &r : records())
        saved = saved || (r.text(Field::LOCATION) == "Attic" && r.byteValue(Field::DELETED) == 0);
    EXPECT_TRUE(saved);
}

TEST_F(ReportsMenuEditTest, ANewEntryBeingTypedStaysNewAcrossTheReport)
{
    open(vantrel::testing::threeEntries());
    setAutoCloseModals(false);
    press(vantrel::testing::kAdd);
    type(Field::TITLE, QStringLiteral("Draft"));
    printThroughPreview("?PRINTTITLELIST");
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(shown(Field::TITLE), "Draft");
    EXPECT_NE(main->collection().pendingAdd(), 0);
    // Leaving it saves it, as it would have before the report.
    clickRow("Chess (Bits)");
    bool listed = false;
    for (const std::string &row : listRows())
        listed = listed || row.rfind("Draft", 0) == 0;
    EXPECT_TRUE(listed);
    bool saved = false;
    for (const EntryRecord &r : records())
        saved = saved || (r.text(Field::TITLE) == "Draft" && r.byteValue(Field::DELETED) == 0);
    EXPECT_TRUE(saved);
}

} // namespace

namespace {

// A click that opens windows of its own is given from the event loop: the script's timer does
// not tick again while one of its steps runs.
void later(QWidget *window, const char *useName)
{
    QTimer::singleShot(0, window, [window, useName] { click(window, useName); });
}

QComboBox *comboOf(QWidget *window, const char *useName)
{
    auto *combo = window->findChild<QComboBox *>(QString::fromLatin1(useName));
    EXPECT_NE(combo, nullptr) << useName;
    return combo;
}

// Clicks into a combo's text, selects what it holds and types over it; Tab leaves it.
void typeIntoCombo(QWidget *window, const char *useName, const char *text)
{
    QComboBox *combo = comboOf(window, useName);
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(text));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
}

QStringList comboRows(QWidget *window, const char *useName)
{
    QStringList rows;
    if (QComboBox *combo = comboOf(window, useName))
        for (int i = 0; i < combo->count(); ++i)
            rows << combo->itemText(i);
    return rows;
}

// The options dialog on a collection of its own, the report's pages handed to a preview that
// counts them.
class CustomOptionsTest : public ReportFixture {
protected:
    void SetUp() override
    {
        addEntries({[](EntryRecord &r) {
                        r.setText(Field::TITLE, "Novel");
                        r.setText(Field::CATEGORY, "Books");
                    },
                    [](EntryRecord &r) {
                        r.setText(Field::TITLE, "Knitting");
                        r.setText(Field::CATEGORY, "Crafts");
                    },
                    [](EntryRecord &r) {
                        r.setText(Field::TITLE, "Sketch");
                        r.setText(Field::CATEGORY, "Drawing");
                    },
                    [](EntryRecord &r) {
                        r.setText(Field::TITLE, "Other");
                        r.setText(Field::CATEGORY, "Books");
                    }});
        output.preview = [this](const StoredPages &pages, QWidget *) {
            previewed.push_back(pages.count());
            return false;
        };
    }

    void openOptions()
    {
        reports::gui::CUSTOMOPTIONS(session, options, {QStringLiteral("Category"), QStringLiteral("Title")}, nullptr,
                                    output);
    }

    ModalScript script;
    CustomReportOptions options;
    reports::gui::ReportOutput output;
    std::vector<int> previewed;
};

TEST_F(CustomOptionsTest, ClicksAndKeysChooseFieldsSortAndRangeThenPrint)
{
    QStringList rangeRows;
    script.on(QStringLiteral("CUSTOMOPTIONS"), [&rangeRows](QWidget *w) {
        click(w, "?PRINTTITLE");
        click(w, "?PRINTCATEGORY");
        click(w, "?PRINTCAST");
        click(w, "?PRINTCAST"); // and off again
        // A pick from the sort box's list, by keys: the range lists fill with its values.
        QComboBox *sort = comboOf(w, "?CUSTOMKEY");
        QTest::mouseClick(sort->lineEdit(), Qt::LeftButton);
        QTest::keyClick(sort, Qt::Key_Down);
        QTest::keyClick(sort->lineEdit(), Qt::Key_Tab);
        rangeRows = comboRows(w, "?RANGELOW");
        typeIntoCombo(w, "?RANGELOW", "b");
        typeIntoCombo(w, "?RANGEHIGH", "D");
        later(w, "?PRINT2");
    });
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
    openOptions();
    EXPECT_TRUE(script.done()) << script.seen.join(',').toStdString();
    EXPECT_EQ(options.CUSTOMKEY, QStringLiteral("Category"));
    // Each category once, in order, from the collection.
    EXPECT_EQ(rangeRows, (QStringList{"Books", "Crafts", "Drawing"}));
    EXPECT_EQ(options.RANGELOW, QStringLiteral("b"));
    EXPECT_EQ(options.RANGEHIGH, QStringLiteral("D"));
    EXPECT_EQ(options.flags[printFlagIndex(QStringLiteral("PRINTTITLE"))], 1);
    EXPECT_EQ(options.flags[printFlagIndex(QStringLiteral("PRINTCATEGORY"))], 1);
    EXPECT_EQ(options.flags[printFlagIndex(QStringLiteral("PRINTCAST"))], 0);
    EXPECT_EQ(options.CANCELPRINT, 0);
    EXPECT_EQ(previewed, std::vector<int>{1});
    EXPECT_EQ(session.KESTRUM_USED, 0);

    // The report the dialog ran: the three entries from b to D, by category.
    ASSERT_EQ(run(customReport(options, captions)), 1);
    QStringList titles;
    for (const PageText *t : made.at(0).page.texts())
        if (t->font == arial(8, true, true))
            titles << t->text;
    EXPECT_EQ(titles, (QStringList{"Novel", "Other", "Knitting"}));
}

TEST_F(CustomOptionsTest, OptionsStayForTheNextTimeButTheRangeStartsBlank)
{
    options.CUSTOMKEY = QStringLiteral("Title");
    options.flags[printFlagIndex(QStringLiteral("PRINTVALUE"))] = 1;
    options.RANGELOW = QStringLiteral("left over");
    bool ticked = false;
    QString sortShown, lowShown;
    script.on(QStringLiteral("CUSTOMOPTIONS"), [&](QWidget *w) {
        ticked = w->findChild<QAbstractButton *>(QStringLiteral("?PRINTVALUE"))->isChecked();
        sortShown = comboOf(w, "?CUSTOMKEY")->currentText();
        lowShown = comboOf(w, "?RANGELOW")->currentText();
        click(w, "?CANCEL");
    });
    openOptions();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(ticked);
    EXPECT_EQ(sortShown, QStringLiteral("Title"));
    EXPECT_TRUE(lowShown.isEmpty());
    EXPECT_EQ(options.CANCELPRINT, 1);
    EXPECT_TRUE(previewed.empty());
}

TEST_F(CustomOptionsTest, EscapeLeavesLikeCancel)
{
    script.on(QStringLiteral("CUSTOMOPTIONS"), [](QWidget *w) {
        QComboBox *sort = comboOf(w, "?CUSTOMKEY");
        QTest::mouseClick(sort->lineEdit(), Qt::LeftButton);
        QTest::keyClick(sort->lineEdit(), Qt::Key_Escape);
    });
    openOptions();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(options.CANCELPRINT, 1);
    EXPECT_TRUE(previewed.empty());
}

// From the main window: Cancel leaves the list as it was; Print reloads it.
class CustomReportMenuTest : public vantrel::testing::MainWindowTest {};

TEST_F(CustomReportMenuTest, CancelKeepsTheListAndPrintReloadsIt)
{
    open(vantrel::testing::threeEntries());
    setAutoCloseModals(false);
    clickTab(QStringLiteral("Games"));
    ASSERT_EQ(selectedTab(), "Games");
    {
        ModalScript script;
        script.on(QStringLiteral("CUSTOMOPTIONS"), [](QWidget *w) { click(w, "?CANCEL"); });
        trigger(QStringLiteral("?CUSTOMREPORT"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 5000));
    }
    EXPECT_EQ(selectedTab(), "Games");
    EXPECT_EQ(selectedText(), "Chess (Bits)");
    EXPECT_EQ(main->commands().customReportOptions().CANCELPRINT, 1);
    {
        ModalScript script;
        script.on(QStringLiteral("CUSTOMOPTIONS"), [](QWidget *w) {
            // The sort box offers the captions of the sortable fields, in order.
            EXPECT_EQ(comboRows(w, "?CUSTOMKEY").size(), 16);
            EXPECT_EQ(comboRows(w, "?CUSTOMKEY").front(), QStringLiteral("Buy Date"));
            click(w, "?PRINTTITLE");
            later(w, "?PRINT2");
        });
        script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
        script.onAny(
            [](QWidget *w) { return w->objectName() == QLatin1String("REPORTPREVIEW") && w->findChild<QAction *>(QStringLiteral("?EXIT")); },
            [](QWidget *w) { w->findChild<QAction *>(QStringLiteral("?EXIT"))->trigger(); });
        trigger(QStringLiteral("?CUSTOMREPORT"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 10000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedTab() == "ALL"; }, 5000));
    EXPECT_EQ(main->commands().customReportOptions().CANCELPRINT, 0);
    EXPECT_EQ(main->commands().customReportOptions().flags[printFlagIndex(QStringLiteral("PRINTTITLE"))], 1);
}

} // namespace
