/*
 * Tests label printing from the start dialog to the printed sheet. Helpers find the dialog's grid
 * and number boxes by object name and work them with real clicks and keys, while a ModalScript,
 * set up before the blocking call, acts on each modal window as it opens. The dialog tests then
 * check the returned choice against what the settings file holds, since starts and printer offset
 * pass from one dialog to the next through that file. The run tests swap preview and printing for
 * recorders, the offset test measures the ink of a real PDF, and the last test goes through the
 * main window's menu.
 */
#include "MainWindowFixture.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelSettings.h"
#include "labels/gui/CellGridView.h"
#include "labels/gui/LabelPrinting.h"
#include "labels/gui/StartLabel.h"
#include "platform/store/SettingsFile.h"
#include "reports/PageRenderer.h"
#include "reports/gui/PrintStoredPages.h"
#include "support/ModalScript.h"
#include "support/ReportFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace vantrel;
using namespace vantrel::labels;
using namespace vantrel::labels::gui;

namespace {

// The dialog is never given this name, yet what it stores is looked up under it, so it has to stay
// the name that the label settings use themselves.
const QString kIni = QStringLiteral("Vantrel.ini");

// The name must be one that findLabelLayout knows, because its result is dereferenced at once.
const LabelLayout &layout(const char *procedure)
{
    return *findLabelLayout(QString::fromLatin1(procedure));
}

// Gives null when the dialog has no such grid; clickCell checks for that, while callers that use
// the result directly rely on the grid being there.
CellGridView *gridOf(QWidget *dialog)
{
    return dialog->findChild<CellGridView *>(QStringLiteral("?CELLGRID:CELLS"));
}

QSpinBox *spin(QWidget *dialog, const char *useName)
{
    return dialog->findChild<QSpinBox *>(QString::fromLatin1(useName));
}

// Types into a spin box as the user does: its text selected, the digits, then Tab or Enter.
void typeNumber(QWidget *dialog, const char *useName, const QString &digits,
                Qt::Key after = Qt::Key_Tab)
{
    // The ASSERT below leaves only this helper when it fails, so the steps that follow in the
    // calling script still run.
    QSpinBox *box = spin(dialog, useName);
    ASSERT_NE(box, nullptr) << useName;
    auto *edit = box->findChild<QLineEdit *>();
    QTest::mouseDClick(edit, Qt::LeftButton);
    // Selecting everything first makes the digits replace the old number; otherwise they would be
    // added to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, digits);
    // Either key ends the edit. Tab leaves the dialog open for further steps, while Enter also
    // accepts it, so a script that ends with Enter needs no click on OK.
    QTest::keyClick(edit, after);
}

void clickCell(QWidget *dialog, int cell)
{
    CellGridView *grid = gridOf(dialog);
    ASSERT_NE(grid, nullptr);
    // The click goes to the middle of the rectangle the grid itself reports, so the tests hold no
    // pixel positions and stay valid if the grid changes size.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cell).center().toPoint());
}

// The dialog asked once, each step of `act` as the user would take it.
std::optional<StartChoice> ask(const char *procedure, std::function<void(QWidget *)> act)
{
    // The step has to be registered before askStartLabel, which returns only once the dialog is
    // closed. An empty result means that the user backed out.
    ModalScript script;
    script.on(QStringLiteral("STARTLABEL"), std::move(act));
    std::optional<StartChoice> choice = askStartLabel(layout(procedure));
    EXPECT_TRUE(script.done());
    return choice;
}

// A new fixture object is made for each test, so remembered starts and offsets carry over between
// the dialogs of one test only.
class StartLabelTest : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedPlatform scripted;
};

TEST_F(StartLabelTest, ACellClickedOrReachedByKeysIsTheStartAndTheNumberFollows)
{
    const std::optional<StartChoice> choice = ask("AVERY5160", [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Start at Label"));
        QSpinBox *start = spin(w, "?START");
        EXPECT_EQ(start->value(), 1);
        EXPECT_EQ(start->minimum(), 1);
        EXPECT_EQ(start->maximum(), 30);
        CellGridView *grid = gridOf(w);
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isVisible());
        // Cells count from 1, and a number past the last cell gives an empty rectangle instead of
        // a clamped one.
        EXPECT_FALSE(grid->cellRect(30).isEmpty());
        EXPECT_TRUE(grid->cellRect(31).isEmpty());
        // Cell 3 lies right of cell 2, cell 4 under cell 1.
        EXPECT_GT(grid->cellRect(3).left(), grid->cellRect(2).left());
        EXPECT_GT(grid->cellRect(4).top(), grid->cellRect(1).top());

        // With three labels across, cell 8 is the middle one of the third row. Left gives 7, and
        // Down adds a whole row of three, giving 10.
        clickCell(w, 8);
        EXPECT_EQ(start->value(), 8);
        EXPECT_EQ(grid->start(), 8);
        QTest::keyClick(grid, Qt::Key_Left);
        EXPECT_EQ(start->value(), 7);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(start->value(), 10);
        QTest::keyClick(grid, Qt::Key_End);
        EXPECT_EQ(start->value(), 30);
        QTest::keyClick(grid, Qt::Key_Down); // no row below the last
        EXPECT_EQ(start->value(), 30);
        QTest::keyClick(grid, Qt::Key_Home);
        EXPECT_EQ(grid->start(), 1);
        // Typed: the grid follows the number; Enter is OK.
        typeNumber(w, "?START", QStringLiteral("12"), Qt::Key_Return);
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->start, 12);
    EXPECT_FALSE(choice->outlines);
    EXPECT_EQ(choice->offsetThou, QPoint(0, 0));
    // OK stores the start as text in the Labels section, under the layout's own procedure name.
    EXPECT_EQ(SettingsFile(kIni).value(QStringLiteral("Labels"), QStringLiteral("AVERY5160")),
              QStringLiteral("12"));
}

TEST_F(StartLabelTest, OutlinesAndTheOffsetAreTakenAndEachLayoutRemembersItsStart)
{
    std::optional<StartChoice> choice = ask("RETURNADDRESS5167", [](QWidget *w) {
        EXPECT_EQ(spin(w, "?START")->maximum(), 84);
        // All of these values differ from their defaults, so the second dialog can show which of
        // them were remembered and which were reset.
        clickCell(w, 6);
        QTest::mouseClick(w->findChild<QCheckBox *>(QStringLiteral("?OUTLINES")), Qt::LeftButton);
        typeNumber(w, "?OFFSETX", QStringLiteral("25"));
        // The closing Tab ends the edit before OK is clicked, and the minus sign is typed like a
        // digit.
        typeNumber(w, "?OFFSETY", QStringLiteral("-40"));
        click(w, "?OK");
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->start, 6);
    EXPECT_TRUE(choice->outlines);
    EXPECT_EQ(choice->offsetThou, QPoint(25, -40));

    // Next time: the same start for this layout, the offset for every layout, outlines off.
    choice = ask("RETURNADDRESS5167", [](QWidget *w) {
        EXPECT_EQ(spin(w, "?START")->value(), 6);
        EXPECT_EQ(gridOf(w)->start(), 6);
        EXPECT_FALSE(w->findChild<QCheckBox *>(QStringLiteral("?OUTLINES"))->isChecked());
        EXPECT_EQ(spin(w, "?OFFSETX")->value(), 25);
        EXPECT_EQ(spin(w, "?OFFSETY")->value(), -40);
        click(w, "?OK");
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->start, 6);
    choice = ask("NOTECARD5315", [](QWidget *w) {
        // This layout has no stored start and opens at 1, although the other layout has just
        // stored 6. The offset is shared and still reads 25.
        EXPECT_EQ(spin(w, "?START")->value(), 1);
        EXPECT_EQ(spin(w, "?START")->maximum(), 2);
        EXPECT_EQ(spin(w, "?OFFSETX")->value(), 25);
        click(w, "?OK");
    });
    EXPECT_EQ(choice->offsetThou, QPoint(25, -40));
}

TEST_F(StartLabelTest, CancelEscapeAndTheCloseBoxChangeNothing)
{
    // The stored values are neither the defaults nor what the scripts choose. A start of 9
    // afterwards would mean that the cancelled choice was saved, and a start of 1 that the setting
    // was lost.
    ASSERT_TRUE(setPrinterOffset(QPoint(10, 20), kIni));
    ASSERT_TRUE(rememberStart(QStringLiteral("AVERY5160"), 4, kIni));
    const std::function<void(QWidget *)> ways[] = {
        [](QWidget *w) {
            clickCell(w, 9);
            click(w, "?CANCEL");
        },
        [](QWidget *w) {
            // Keys reach a window the user has in front; before that its shortcuts sleep.
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            clickCell(w, 9);
            QTest::keyClick(gridOf(w), Qt::Key_Escape);
        },
        [](QWidget *w) {
            clickCell(w, 9);
            w->close();
        },
    };
    for (const auto &way : ways) {
        // The three ways run one after another on the same settings file, so each one must leave
        // it as it found it.
        EXPECT_FALSE(ask("AVERY5160", way).has_value());
        EXPECT_EQ(rememberedStart(QStringLiteral("AVERY5160"), 30, kIni), 4);
        EXPECT_EQ(printerOffset(kIni), QPoint(10, 20));
    }
}

// The settings file is the user's to edit: what does not fit reads as the default.
TEST_F(StartLabelTest, StartsAndOffsetsOutOfRangeInTheSettingsFileReadAsDefaults)
{
    // The raw text in the settings file and the start it must give on a sheet of 30 labels.
    struct Case {
        const char *start;
        int read;
    };
    // The whole text has to be a number from 1 to 30: "7x" gives 1, not 7, and the long run of
    // nines does not fit an int. Blanks around the number are accepted, so " 5 " gives 5.
    for (const Case &c :
         {Case{"30", 30}, Case{"31", 1}, Case{"0", 1}, Case{"-3", 1}, Case{"abc", 1}, Case{"7x", 1},
          Case{"99999999999999999999", 1}, Case{" 5 ", 5}, Case{"", 1}}) {
        ASSERT_TRUE(writeSetting(QStringLiteral("Labels"), QStringLiteral("AVERY5160"),
                                 QString::fromLatin1(c.start), kIni));
        EXPECT_EQ(rememberedStart(QStringLiteral("AVERY5160"), 30, kIni), c.read) << c.start;
    }
    // Each axis is judged by itself: 501 is too far and reads as 0, while -500 is still in range
    // and is kept.
    ASSERT_TRUE(writeSetting(QStringLiteral("Labels"), QStringLiteral("PrinterOffsetX"),
                             QStringLiteral("501"), kIni));
    ASSERT_TRUE(writeSetting(QStringLiteral("Labels"), QStringLiteral("PrinterOffsetY"),
                             QStringLiteral("-500"), kIni));
    EXPECT_EQ(printerOffset(kIni), QPoint(0, -500));
    // The horizontal value is still 501 here, so both axes now read as 0. The exponent form is not
    // taken as 1000.
    ASSERT_TRUE(writeSetting(QStringLiteral("Labels"), QStringLiteral("PrinterOffsetY"),
                             QStringLiteral("1e3"), kIni));
    EXPECT_EQ(printerOffset(kIni), QPoint(0, 0));
    // The dialog opens on the defaults, not on what it cannot show.
    ASSERT_TRUE(writeSetting(QStringLiteral("Labels"), QStringLiteral("AVERY5160"),
                             QStringLiteral("77"), kIni));
    // A stored 77 lies beyond the 30 labels of this sheet, so the number box opens at 1.
    ask("AVERY5160", [](QWidget *w) {
        EXPECT_EQ(spin(w, "?START")->value(), 1);
        click(w, "?CANCEL");
    });
}

// A label run with its windows: the progress window, then "Start at label:" before the page
// range, the kept sheets previewed and printed with the offset of the dialog.
class LabelRunTest : public ReportFixture {
protected:
    // Runs the real label code with only the two outputs replaced. Each recorder notes the page
    // count and returns true to let the run go on, so an empty list means that the step was never
    // reached. Steps for the windows must be in `script` before this is called.
    void runLabels(const char *procedure)
    {
        LabelOutput output;
        output.preview = [this](const reports::StoredPages &pages, QWidget *) {
            previewed.push_back(pages.count());
            return true;
        };
        output.print = [this](const reports::StoredPages &pages, QWidget *, QPointF offset) {
            printed.push_back(pages.count());
            printOffset = offset;
            return true;
        };
        printLabels(session, layout(procedure), nullptr, output);
    }

    ModalScript script;
    std::vector<int> previewed;
    std::vector<int> printed;
    // Starts at a value that no test expects, so a print step that never ran can't be mistaken for
    // one with an offset of zero.
    QPointF printOffset{-1, -1};
};

TEST_F(LabelRunTest, TheStartIsAskedBeforeThePageRangeAndTheOffsetGoesToThePrinter)
{
    // Starting at cell 5 leaves 26 cells on the first sheet of 30, so the 27th entry needs a
    // second one. Starting at cell 4 would still fit on one sheet.
    addNumbered(27);
    script.on(QStringLiteral("STARTLABEL"), [](QWidget *w) {
        clickCell(w, 5);
        typeNumber(w, "?OFFSETX", QStringLiteral("-30"));
        click(w, "?OK");
    });
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
    runLabels("AVERY5160");
    EXPECT_TRUE(script.done());
    // The two windows must follow each other directly. If the page range window never came,
    // indexOf would give -1 and the comparison would fail.
    EXPECT_EQ(script.seen.indexOf(QStringLiteral("STARTLABEL")) + 1,
              script.seen.indexOf(QStringLiteral("PRINTPAGES")));
    // Starting at 5, 27 entries take a second sheet.
    EXPECT_EQ(previewed, std::vector<int>({2}));
    EXPECT_EQ(printed, std::vector<int>({2}));
    EXPECT_EQ(printOffset, QPointF(-30, 0));
    // A finished run leaves 1 here; a cancelled run or one with nothing to print leaves 2, as the
    // next test checks.
    EXPECT_EQ(session.GLOBALRESPONSE, 1);
    EXPECT_EQ(session.KESTRUM_USED, 0);
}

TEST_F(LabelRunTest, CancelInTheStartDialogEndsTheRunAndNothingPassingAsksNothing)
{
    addNumbered(3);
    script.on(QStringLiteral("STARTLABEL"), [](QWidget *w) { click(w, "?CANCEL"); });
    runLabels("NOTECARD5315");
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(script.seen.contains(QStringLiteral("PRINTPAGES")));
    EXPECT_TRUE(previewed.empty());
    EXPECT_EQ(session.GLOBALRESPONSE, 2);
    EXPECT_EQ(session.KESTRUM_USED, 0);

    freshCollection();
    // A second script with no steps, used for its own list of windows seen: the first script's
    // list already holds STARTLABEL from the cancelled run.
    ModalScript none;
    runLabels("NOTECARD5315");
    EXPECT_FALSE(none.seen.contains(QStringLiteral("STARTLABEL")));
    EXPECT_TRUE(previewed.empty());
    EXPECT_EQ(session.GLOBALRESPONSE, 2);
}

// The leftmost and topmost dark pixel of a PDF's first page at 100 dpi; (-1, -1) for none.
QPoint firstInk(const QString &pdf)
{
    // Without an output name the tool writes the page to standard output as a binary grey image,
    // one byte per pixel. At 100 dpi a pixel is 10 thousandths of an inch.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"),
                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                  QStringLiteral("1"), pdf});
    if (!render.waitForFinished(30000))
        return {-1, -1};
    const QByteArray data = render.readAllStandardOutput();
    // Only the first three pieces are used, as they are the text header. The pixel data may
    // contain newline bytes of its own and is therefore read from `data` by position.
    const QList<QByteArray> header = data.split('\n');
    if (header.size() < 4)
        return {-1, -1};
    const QList<QByteArray> size = header[1].split(' ');
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    // The 3 counts the newlines that split() removed. With the header lines "P5", "850 1100" and
    // "255" the pixels start at 2 + 8 + 3 + 3 = 16.
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    QPoint ink(-1, -1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (static_cast<unsigned char>(data[start + qsizetype(y) * width + x]) < 128) {
                // The smallest x and the smallest y are kept separately, so for a shape without a
                // dark corner the point is the corner of the area around the ink, not a dark pixel
                // itself.
                if (ink.x() < 0 || x < ink.x())
                    ink.setX(x);
                if (ink.y() < 0 || y < ink.y())
                    ink.setY(y);
            }
    return ink;
}

TEST(LabelPrinterOffset, MovesWhatGoesToThePrinterNotTheKeptPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing";
    TestFolder folder;
    reports::Page page;
    // Page units are thousandths of an inch, so the box starts 1 inch from the left and 2 inches
    // from the top, which is pixel (100, 200) at 100 dpi.
    page.items.push_back(reports::PageBox{QRectF(1000, 2000, 1000, 1000), Qt::black, Qt::black, 3});
    reports::StoredPages pages;
    ASSERT_TRUE(pages.append(reports::renderPage(page)));
    // Taken before any printing, for the byte comparison at the end: the offset may be applied
    // while printing but must not be written into the stored page.
    const QPicture before = pages.page(0);

    auto printed = [&](QPointF offset, const QString &name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.file(name));
        EXPECT_TRUE(reports::gui::printStoredPages(pages, printer, offset));
        return firstInk(folder.file(name));
    };
    // 100 dpi: a tenth of an inch is 10 pixels.
    EXPECT_EQ(printed({}, QStringLiteral("exact.pdf")), QPoint(100, 200));
    // 200 thousandths move the ink 20 pixels right, from 100 to 120, and -100 moves it 10 pixels
    // up, from 200 to 190.
    EXPECT_EQ(printed({200, -100}, QStringLiteral("moved.pdf")), QPoint(120, 190));
    EXPECT_EQ(pages.page(0).size(), before.size());
    EXPECT_EQ(QByteArray(pages.page(0).data(), pages.page(0).size()),
              QByteArray(before.data(), before.size()));
}

// The Labels menu: every item runs its layout, then the collection is loaded again.
class LabelsMenuTest : public MainWindowFixture {};

TEST_F(LabelsMenuTest, EveryItemIsOfferedAndRunsItsLayoutThenTheCollectionIsReloaded)
{
    const QString path = makeCollection(QStringLiteral("Menu.vtl"),
                                        {{"Alpha", "Acme", "Games"}, {"Beta", "Bolt", "Tools"}});
    // Has to be set before start(), so that the window comes up with this collection as its
    // current file.
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    // The script below has to work the modal windows itself, so they must not be closed for it.
    setAutoCloseModals(false);
    for (const LabelLayout &l : labelLayouts()) {
        // Menu items are named by a question mark and the layout's procedure name, so a layout
        // added to labelLayouts() without a menu item fails here.
        QAction *item = window().menuItem(QLatin1Char('?') + l.procedure);
        ASSERT_NE(item, nullptr) << qPrintable(l.procedure);
        EXPECT_TRUE(item->isEnabled()) << qPrintable(l.procedure);
    }
    EXPECT_TRUE(window()
                    .menuItem(QStringLiteral("?DISKETTE51962"))
                    ->text()
                    .endsWith(QStringLiteral("Fields: Title, Rev Level, Location")));
    // Moves off the first tab, so that finding tab 1 selected after the run shows that the
    // collection was loaded again.
    clickTab(2);

    ModalScript script;
    script.on(QStringLiteral("STARTLABEL"), [](QWidget *w) {
        EXPECT_EQ(spin(w, "?START")->maximum(), 9);
        click(w, "?OK");
    });
    script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
    bool previewShown = false;
    // The preview is recognised by its name together with its Exit action, because the step below
    // triggers that action without checking for it.
    script.onAny(
        [](QWidget *w) {
            return w->objectName() == QLatin1String("REPORTPREVIEW") &&
                   w->findChild<QAction *>(QStringLiteral("?EXIT"));
        },
        [&previewShown](QWidget *w) {
            previewShown = true;
            w->findChild<QAction *>(QStringLiteral("?EXIT"))->trigger();
        });
    trigger(QStringLiteral("?DISKETTE51963"));
    // The windows may still be open when trigger() returns, so the test waits for the script to
    // finish before it looks at the results.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 10000));
    EXPECT_TRUE(previewShown);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window().selectedTab(QStringLiteral("?SHEET")) == 1; }, 5000));
    EXPECT_TRUE(main->isCollectionOpen());
    EXPECT_EQ(rows().size(), 2);
}

} // namespace
