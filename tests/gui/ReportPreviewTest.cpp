/*
 * Drives the report preview window with simulated mouse and key events and checks what follows:
 * the pages shown, the status texts, the dialogs, the saved files and the return value. The
 * fixture's open() builds synthetic pages and an active PreviewWindow over them; its tests act
 * through helpers such as typeInto, chooseMenu and clickCentre, and read the result back from the
 * window's children and status zones. A command that opens a modal window does not return until
 * that window closes, so the code that answers it is put on a timer before the command is given.
 * The tests of the return value call REPORTPREVIEW through runPreview in the same way: steps
 * first, then the blocking call.
 */
#include "reports/gui/ReportPreview.h"

#include "platform/gui/QtPlatform.h"
#include "platform/gui/Window.h"
#include "platform/store/RecordStore.h"
#include "reports/gui/PageView.h"
#include "reports/gui/PreviewWindow.h"
#include "reports/gui/PrintStoredPages.h"
#include "support/ScriptedPlatform.h"
#include "support/SyntheticPages.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using vantrel::ScriptedPlatform;
using vantrel::reports::StoredPages;
using vantrel::reports::gui::PageView;
using vantrel::reports::gui::PreviewWindow;
using vantrel::reports::gui::REPORTPREVIEW;
using vantrel::testing::syntheticPages;
using ZoomMode = PreviewWindow::ZoomMode;

namespace {

// Runs `act` on the next modal dialog once it is up; set before the command that opens it.
void onNextDialog(const std::function<void(QWidget &)> &act)
{
    // The timer lives on the heap because this function returns before the dialog exists; both
    // ways out of the poll release it with deleteLater.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // Shared with the lambda by pointer, since the lambda still needs the clock after this scope
    // has ended.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, act, started] {
        QWidget *dialog = QApplication::activeModalWidget();
        // A modal widget that is not yet visible, or is no QDialog, does not count: the poll goes
        // on until the time limit.
        if (dialog && dialog->isVisible() && qobject_cast<QDialog *>(dialog)) {
            poll->deleteLater();
            // Stopped before `act` runs: `act` may wait in an event loop of its own, where a
            // running timer would fire again and act a second time on the same dialog.
            poll->stop();
            act(*dialog);
        } else if (started->elapsed() > 3000) {
            // Giving up after 3 seconds also keeps the poll from outliving its test and acting on
            // the dialog of a later one.
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no dialog came up";
        }
    });
    poll->start();
}

// Types `text` into a spin box as a user does: click into it, select what is there, type, Enter.
void typeInto(QSpinBox *spin, const QString &text)
{
    // A fatal assertion returns from this helper only; the calling test goes on with its next
    // line.
    ASSERT_NE(spin, nullptr);
    // The events go to the line edit inside the spin box, the widget that holds the text and takes
    // the focus.
    auto *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Works on a given window, so the fixture and the steps of runPreview can share it. The menu is
// matched by its exact text, ampersand included ("&View"), the item by its object name anywhere in
// the window.
void choose(vantrel::gui::Window &window, const char *menuTitle, const char *itemName)
{
    QMenuBar *bar = window.menuBar();
    QAction *title = nullptr;
    for (QAction *menu : bar->actions())
        if (menu->text() == QLatin1String(menuTitle))
            title = menu;
    ASSERT_NE(title, nullptr) << menuTitle;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu *popup = title->menu();
    // The popup must be on the screen before the item is clicked, because that click goes to a
    // position inside the popup.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000)) << menuTitle;
    QAction *item = window.findChild<QAction *>(QString::fromLatin1(itemName));
    ASSERT_NE(item, nullptr) << itemName;
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
}

// Reports a null widget as a failure instead of handing it to the click, so a findChild result can
// be passed in directly.
void clickCentre(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Holds one preview per test. Nothing is created until open() is called, so a test can first put a
// platform in place or prepare files; the other helpers need the window that open() makes.
class ReportPreviewTest : public ::testing::Test {
protected:
    // Call it once per test, before any other helper. A second call would free the pages while the
    // earlier window, built on a reference to them, still exists.
    void open(int pageCount, QSize size = QSize(1000, 800))
    {
        pages = syntheticPages(pageCount);
        window = std::make_unique<PreviewWindow>(*pages);
        window->resize(size);
        window->show();
        window->activateWindow();
        // Focus and the messages that follow it depend on an active window, so no test sends input
        // before the activation has arrived.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T> T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        // An EXPECT, because the fatal assertions of gtest cannot be used in a function that
        // returns a value. A miss is recorded with the name, and the caller gets null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Zone 2 of the status bar tells which pages are shown, zone 3 the zoom mode.
    QString pageText() const { return window->statusText(2); }
    QString zoomText() const { return window->statusText(3); }

    // The pages shown in the thumbnails, 1-based, in grid order; visible ones only.
    std::vector<int> thumbnailPages() const
    {
        std::vector<int> shown;
        // 100 names cover the largest grid, 10 across by 10 down. A name that does not exist or a
        // hidden cell is skipped without ending the loop. Since page() counts from 0, a cell whose
        // page() is 4 is listed as 5.
        for (int k = 0; k < 100; ++k)
            if (auto *cell = window->findChild<PageView *>(QStringLiteral("thumbnail%1").arg(k));
                cell && cell->isVisible())
                shown.push_back(cell->page() + 1);
        return shown;
    }

    // Chooses a menu item with the mouse: its menu's title on the menu bar, then the item.
    void chooseMenu(const char *menuTitle, const char *itemName)
    {
        choose(*window, menuTitle, itemName);
    }

    // Gives the mode up to 2 seconds to change and returns false if it does not. The tests use it
    // after a click on a page.
    bool waitForMode(ZoomMode mode)
    {
        return QTest::qWaitFor([&] { return window->zoomMode() == mode; }, 2000);
    }

    // Declared before the window and so destroyed after it, because the window is constructed on a
    // reference to these pages.
    std::unique_ptr<StoredPages> pages;
    std::unique_ptr<PreviewWindow> window;
};

// Ten pages on a grid of 2 by 2 make screens that start at pages 1, 5 and 9, the last with two
// pages. The test walks them by menu and by key, and checks that Previous and Next are disabled at
// the ends.
TEST_F(ReportPreviewTest, TwoByTwoPagesThroughTenPagesByScreen)
{
    open(10);
    // The grid starts as one page by one, so the text is in the singular; with more than one page
    // in view it becomes a range such as "Pages 1-4 of 10".
    EXPECT_EQ(pageText(), "Page 1 of 10");
    EXPECT_EQ(zoomText(), "No Zoom");
    EXPECT_FALSE(child<QAction>("?PREVIOUS")->isEnabled());

    typeInto(child<QSpinBox>("?PAGESACROSS"), "2");
    typeInto(child<QSpinBox>("?PAGESDOWN"), "2");
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(pageText(), "Pages 1-4 of 10");

    chooseMenu("&View", "?NEXT");
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(pageText(), "Pages 5-8 of 10");
    EXPECT_TRUE(child<QAction>("?PREVIOUS")->isEnabled());

    // PgDn pages the report even in a spin box, which would otherwise step its value by it.
    auto *downEdit = child<QSpinBox>("?PAGESDOWN")->findChild<QLineEdit *>();
    // The box kept the focus from typeInto through the menu command. Without it the next key press
    // would not test paging from inside a spin box.
    ASSERT_TRUE(downEdit->hasFocus());
    QTest::keyClick(downEdit, Qt::Key_PageDown);
    EXPECT_EQ(child<QSpinBox>("?PAGESDOWN")->value(), 2);
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{9, 10}));
    EXPECT_EQ(pageText(), "Pages 9-10 of 10");
    EXPECT_FALSE(child<QAction>("?NEXT")->isEnabled());
    // The page box shows the first page of the screen: 9 for pages 9-10.
    EXPECT_EQ(child<QSpinBox>("?CURRENTPAGE")->value(), 9);

    // PgDn past the last screen keeps it; Previous goes back a whole screen.
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(pageText(), "Pages 9-10 of 10");
    chooseMenu("&View", "?PREVIOUS");
    EXPECT_EQ(pageText(), "Pages 5-8 of 10");
    // The first PgUp goes from pages 5-8 to 1-4; the second finds no screen before that and must
    // change nothing.
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    EXPECT_EQ(pageText(), "Pages 1-4 of 10");
}

TEST_F(ReportPreviewTest, StatusBarShowsTheMessageOfTheControlInFocus)
{
    open(10);
    EXPECT_EQ(window->windowTitle(), "Report Preview");
    EXPECT_FALSE(window->windowIcon().isNull());
    auto *across = child<QSpinBox>("?PAGESACROSS");
    // Clicking into the line edit moves the focus, and the focus is what puts the control's
    // message in the status bar.
    QTest::mouseClick(across->findChild<QLineEdit *>(), Qt::LeftButton);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Select the number of thumbnails in a row");
    QTest::mouseClick(child<QSpinBox>("?CURRENTPAGE")->findChild<QLineEdit *>(), Qt::LeftButton);
    // The upper limit in the message is the page count of this report, 10.
    EXPECT_EQ(window->statusBar()->currentMessage(), "Enter a page number from 1 to 10");
    // Zones 2 and 3 keep their widths at the right; zone 1 takes the rest.
    EXPECT_GT(child<QLabel>("zone3")->x(), child<QLabel>("zone2")->x());
    EXPECT_GT(child<QLabel>("zone2")->width(), child<QLabel>("zone3")->width());
    EXPECT_EQ(child<QAction>("?PRINT")->statusTip(), "Print the report");
    EXPECT_EQ(child<QAbstractButton>("?PRINTBUTTON")->toolTip(), "Print this report");
    EXPECT_EQ(child<QAbstractButton>("?EXITBUTTON")->toolTip(), "Exit without printing the report");
    EXPECT_EQ(child<QAbstractButton>("?ZOOMBUTTON")->toolTip(), "Zoom in on a page of the report");
}

TEST_F(ReportPreviewTest, ThumbnailsLieInRowsFromTheTopLeftInThePagesShape)
{
    open(10);
    typeInto(child<QSpinBox>("?PAGESACROSS"), "3");
    typeInto(child<QSpinBox>("?PAGESDOWN"), "2");
    auto *first = child<PageView>("thumbnail0");
    auto *second = child<PageView>("thumbnail1");
    // With three cells in a row, index 3 opens the second row: 3 / 3 is row 1 and 3 % 3 is column
    // 0. Index 1 is its counterpart to the right of the first cell.
    auto *fourth = child<PageView>("thumbnail3");
    EXPECT_LT(first->x(), 10);
    EXPECT_LT(first->y(), 10);
    EXPECT_EQ(second->y(), first->y());
    EXPECT_GT(second->x(), first->geometry().right());
    EXPECT_EQ(fourth->x(), first->x());
    EXPECT_GT(fourth->y(), first->geometry().bottom());
    // 11 / 8.5 is about 1.294. The tolerance allows for whole pixels: a cell 200 wide may be 255
    // to 262 high.
    EXPECT_NEAR(double(first->height()) / first->width(), 11.0 / 8.5, 0.02);
    // Two rows of letter pages fill the height, not the width, of a wide window.
    EXPECT_LE(fourth->geometry().bottom(), child<QWidget>("?PAGEAREA")->height());

    // A taller window makes the cells larger.
    const int height = first->height();
    window->resize(window->width(), window->height() + 300);
    // Two rows share the 300 added pixels, so a cell can gain at most about 150, or less once the
    // width becomes the limit; 50 is enough to show growth. The wait is needed because the new
    // layout comes with later events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->height() > height + 50; }, 2000));
    EXPECT_NEAR(double(first->height()) / first->width(), 11.0 / 8.5, 0.02);
}

TEST_F(ReportPreviewTest, ThumbnailClickZoomsToPageWidthAndPageClickReturns)
{
    open(10);
    typeInto(child<QSpinBox>("?PAGESACROSS"), "2");
    typeInto(child<QSpinBox>("?PAGESDOWN"), "2");
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    ASSERT_EQ(thumbnailPages(), (std::vector<int>{5, 6, 7, 8}));

    // On the screen that starts at page 5, the cell with index 2 shows page 5 + 2 = 7.
    // currentPage() counts from 1 and gives 7, while page() of the zoomed view counts from 0 and
    // gives 6.
    clickCentre(child<PageView>("thumbnail2"));
    ASSERT_TRUE(waitForMode(ZoomMode::PageWidth));
    EXPECT_EQ(window->currentPage(), 7);
    EXPECT_EQ(pageText(), "Page 7 of 10");
    EXPECT_EQ(zoomText(), "Zoom (Page Width)");
    EXPECT_TRUE(thumbnailPages().empty());
    EXPECT_EQ(child<PageView>("zoomedPage")->page(), 6);

    // Zoomed, paging goes one page at a time.
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(pageText(), "Page 8 of 10");
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    EXPECT_EQ(pageText(), "Page 7 of 10");

    clickCentre(child<PageView>("zoomedPage"));
    ASSERT_TRUE(waitForMode(ZoomMode::NoZoom));
    // The grid starts again at the current page, 7, and not at the screen the zoom was started
    // from, which began at 5.
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(pageText(), "Pages 7-10 of 10");
}

TEST_F(ReportPreviewTest, PageBoxTakesTypedNumbersBeyondItsLimitsAsTheLimit)
{
    open(12);
    auto *pageBox = child<QSpinBox>("?CURRENTPAGE");
    EXPECT_EQ(pageBox->maximum(), 12);
    EXPECT_EQ(pageBox->statusTip(), "Enter a page number from 1 to 12");
    // The entry is not thrown away but moved to the nearer limit: 99 becomes 12, and 0 below
    // becomes 1.
    typeInto(pageBox, "99");
    EXPECT_EQ(pageBox->value(), 12);
    EXPECT_EQ(pageText(), "Page 12 of 12");
    typeInto(pageBox, "0");
    EXPECT_EQ(pageBox->value(), 1);
    typeInto(pageBox, "5");
    // The grid is still one by one here, so a single thumbnail shows the typed page.
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{5}));
    // Four digits at most.
    typeInto(pageBox, "123456");
    // Whatever part of the six digits the box keeps, the value must not pass the page count.
    EXPECT_LE(pageBox->value(), 12);
    // The grid boxes go from 1 to 10.
    typeInto(child<QSpinBox>("?PAGESACROSS"), "11");
    EXPECT_EQ(child<QSpinBox>("?PAGESACROSS")->value(), 10);
}

TEST_F(ReportPreviewTest, OnePageDisablesPagingButZooms)
{
    open(1);
    for (const char *name : {"?CURRENTPAGE", "?PAGESACROSS", "?PAGESDOWN"})
        EXPECT_FALSE(child<QSpinBox>(name)->isEnabled()) << name;
    QMenu *view = nullptr;
    for (QAction *menu : window->menuBar()->actions())
        if (menu->text() == "&View")
            view = menu->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEnabled());
    for (QAction *item : view->actions()) {
        // A separator is an action as well but no command, so its enabled state is of no interest.
        if (!item->isSeparator()) {
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        }
    }
    EXPECT_EQ(pageText(), "Page 1 of 1");

    chooseMenu("&Zoom", "?ZOOM100");
    EXPECT_EQ(zoomText(), "Zoom (100%)");
    auto *page = child<PageView>("zoomedPage");
    // A letter page is 8.5 inches wide, and 100% means one inch on paper for one logical inch on
    // the screen: at 96 dots per inch that is 816 pixels.
    EXPECT_EQ(page->width(), qRound(8.5 * window->logicalDpiX()));
    QTest::keyClick(window.get(), Qt::Key_PageDown); // keeps the page
    EXPECT_EQ(pageText(), "Page 1 of 1");
}

TEST_F(ReportPreviewTest, NoPageShowsNothingAndSavesNothing)
{
    open(0);
    EXPECT_TRUE(thumbnailPages().empty());
    // Without pages the current page still reads 1 while the total is 0; neither paging nor
    // zooming changes that text.
    EXPECT_EQ(pageText(), "Page 1 of 0");
    EXPECT_FALSE(child<QAction>("?SAVEASPDF")->isEnabled());
    EXPECT_FALSE(child<QAction>("?NEXT")->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(pageText(), "Page 1 of 0");
    // Zooming a preview without pages shows no page rather than failing.
    chooseMenu("&Zoom", "?ZOOMPAGEWIDTH");
    EXPECT_EQ(zoomText(), "Zoom (Page Width)");
    // The zoomed view exists even without pages, since child() must find it; it is only kept
    // hidden.
    EXPECT_FALSE(child<PageView>("zoomedPage")->isVisible());
    EXPECT_EQ(pageText(), "Page 1 of 0");
}

TEST_F(ReportPreviewTest, PageWidthFollowsTheWindowWidth)
{
    open(3, QSize(900, 700));
    chooseMenu("&Zoom", "?ZOOMPAGEWIDTH");
    auto *area = child<QScrollArea>("zoomArea");
    auto *page = child<PageView>("zoomedPage");
    // Used before and after the resize: the page must be as wide as the viewport, keep its letter
    // shape and need no horizontal scroll bar.
    auto expectFits = [&] {
        // The scroll area settles its bars once the new size has reached it.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return page->width() == area->viewport()->width(); }, 2000))
            << page->width() << " " << area->viewport()->width();
        EXPECT_NEAR(double(page->height()) / page->width(), 11.0 / 8.5, 0.01);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    };
    expectFits();
    const int narrow = page->width();
    window->resize(1300, 700);
    // Growth is awaited first because, until the resize arrives, the page still fits the old
    // viewport and expectFits would pass on the old width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->width() > narrow; }, 2000));
    expectFits();
    // The window became 400 pixels wider; asking for more than 300 leaves room for a change in the
    // scroll bars.
    EXPECT_GT(page->width(), narrow + 300);
}

TEST_F(ReportPreviewTest, FixedZoomsSizeThePageAndAddScrollBars)
{
    open(3, QSize(900, 700));
    // One fixed zoom: the object name of its menu item, its scale against 100%, and the text
    // expected in the status bar.
    struct Case {
        const char *item;
        double factor;
        const char *status;
    };
    for (const Case &zoom :
         {Case{"?ZOOM50", 0.5, "Zoom (50%)"}, Case{"?ZOOM75", 0.75, "Zoom (75%)"},
          Case{"?ZOOM200", 2.0, "Zoom (200%)"}, Case{"?ZOOM300", 3.0, "Zoom (300%)"}}) {
        chooseMenu("&Zoom", zoom.item);
        EXPECT_EQ(zoomText(), QString::fromLatin1(zoom.status));
        auto *page = child<PageView>("zoomedPage");
        EXPECT_NEAR(page->width(), 8.5 * window->logicalDpiX() * zoom.factor, 1.0) << zoom.status;
        auto *area = child<QScrollArea>("zoomArea");
        // At 96 dots per inch the page is 408 and 612 pixels wide at 50% and 75%, which fits the
        // window of 900, and 1632 and 2448 at 200% and 300%, which does not. So the bar is
        // expected just for factors above 1.
        const bool wider = zoom.factor > 1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return area->horizontalScrollBar()->isVisible() == wider; }, 2000))
            << zoom.status;
        EXPECT_TRUE(child<QAction>(zoom.item)->isChecked()) << zoom.status;
    }
}

TEST_F(ReportPreviewTest, ZoomButtonPopsUpTheModesWithTheCurrentOneChecked)
{
    open(4);
    QStringList offered;
    // Set before the button is clicked, because that click does not return while the pop-up is
    // open. The captured locals are therefore still alive when the timer fires.
    QTimer::singleShot(50, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        // Each item becomes one string, with "-" for a separator and a star after the checked
        // mode, so a single comparison covers texts, order and check mark.
        for (QAction *item : popup->actions())
            offered << (item->isSeparator() ? QStringLiteral("-")
                                            : item->text() + (item->isChecked() ? "*" : ""));
        // The index counts the separator: 0 No Zoom, 1 separator, 2 Page Width, 3 50%, 4 75%, 5
        // 100%, 6 200%.
        QAction *twoHundred = popup->actions().at(6);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(twoHundred).center());
    });
    clickCentre(child<QAbstractButton>("?ZOOMBUTTON"));
    EXPECT_EQ(offered,
              (QStringList{"No Zoom*", "-", "Page Width", "50%", "75%", "100%", "200%", "300%"}));
    EXPECT_EQ(window->zoomMode(), ZoomMode::Zoom200);
    EXPECT_EQ(zoomText(), "Zoom (200%)");

    // Leaving the pop-up without a pick changes nothing.
    QTimer::singleShot(50, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    clickCentre(child<QAbstractButton>("?ZOOMBUTTON"));
    // Zoom200 is still set from the pick above; a fallback to the default mode on Escape would
    // show here.
    EXPECT_EQ(window->zoomMode(), ZoomMode::Zoom200);
}

TEST_F(ReportPreviewTest, AcrossChangedWhileZoomedReturnsToThumbnails)
{
    open(10);
    chooseMenu("&Zoom", "?ZOOMPAGEWIDTH");
    ASSERT_EQ(window->zoomMode(), ZoomMode::PageWidth);
    typeInto(child<QSpinBox>("?PAGESACROSS"), "3");
    EXPECT_EQ(window->zoomMode(), ZoomMode::NoZoom);
    // Only the number across was changed, so there is one row of three cells, starting at the
    // current page 1.
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pageText(), "Pages 1-3 of 10");
}

TEST_F(ReportPreviewTest, JumpDialogGoesToThePageOrStaysOnCancel)
{
    open(12);
    onNextDialog([](QWidget &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Jump to a Report Page");
        auto *page = dialog.findChild<QSpinBox *>("?JUMPPAGE");
        ASSERT_NE(page, nullptr);
        // The box opens on the current page of the preview, which has not been moved yet, and its
        // maximum is the page count.
        EXPECT_EQ(page->value(), 1);
        EXPECT_EQ(page->maximum(), 12);
        // The message of the box in focus shows in the status bar once the dialog is active.
        auto *jump = qobject_cast<vantrel::gui::Window *>(&dialog);
        ASSERT_NE(jump, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [jump] { return jump->statusText(1) == "Select a page of the report"; }, 2000))
            << jump->statusText(1).toStdString();
        // The box has the focus with its text selected: typing replaces it.
        QTest::keyClicks(page->findChild<QLineEdit *>(), "8");
        QTest::keyClick(page->findChild<QLineEdit *>(), Qt::Key_Return);
    });
    chooseMenu("&View", "?JUMP");
    // The dialog has closed by the time chooseMenu returns, so the new page can be read without
    // waiting.
    EXPECT_EQ(window->currentPage(), 8);
    EXPECT_EQ(pageText(), "Page 8 of 12");

    onNextDialog([](QWidget &dialog) {
        auto *page = dialog.findChild<QSpinBox *>("?JUMPPAGE");
        // A number other than the current page is typed before leaving, here 3 and below 2, so a
        // dialog that applied it in spite of the cancel would be noticed.
        QTest::keyClicks(page->findChild<QLineEdit *>(), "3");
        clickCentre(dialog.findChild<QWidget *>("?CANCELBUTTON"));
    });
    chooseMenu("&View", "?JUMP");
    EXPECT_EQ(window->currentPage(), 8);

    // Escape leaves the dialog as Cancel does; in the preview's own boxes it leaves nothing.
    onNextDialog([](QWidget &dialog) {
        auto *page = dialog.findChild<QSpinBox *>("?JUMPPAGE");
        QTest::keyClicks(page->findChild<QLineEdit *>(), "2");
        QTest::keyClick(page->findChild<QLineEdit *>(), Qt::Key_Escape);
    });
    chooseMenu("&View", "?JUMP");
    EXPECT_EQ(window->currentPage(), 8);
    auto *pageEdit = child<QSpinBox>("?CURRENTPAGE")->findChild<QLineEdit *>();
    QTest::mouseClick(pageEdit, Qt::LeftButton);
    QTest::keyClick(pageEdit, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ReportPreviewTest, ChangeDisplayDialogSetsTheGrid)
{
    open(10);
    onNextDialog([](QWidget &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Change the Report Display");
        // The dialog's boxes have a prefix in their object names that sets them apart from the
        // preview's own "?PAGESACROSS" and "?PAGESDOWN", which are read after the dialog has
        // closed.
        auto *across = dialog.findChild<QSpinBox *>("?INPUT:PAGESACROSS");
        auto *down = dialog.findChild<QSpinBox *>("?INPUT:PAGESDOWN");
        ASSERT_TRUE(across && down);
        typeInto(across, "3");
        typeInto(down, "2"); // Enter presses OK
    });
    chooseMenu("&View", "?CHANGEDISPLAY");
    EXPECT_EQ(child<QSpinBox>("?PAGESACROSS")->value(), 3);
    EXPECT_EQ(child<QSpinBox>("?PAGESDOWN")->value(), 2);
    // Three across by two down gives six cells, starting at page 1.
    EXPECT_EQ(thumbnailPages(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pageText(), "Pages 1-6 of 10");
}

TEST_F(ReportPreviewTest, SaveAsPdfWritesEveryPage)
{
    TestFolder folder;
    // Passed to nothing: constructing it puts it in place as the platform, and it records the file
    // dialogs and messages that the preview asks for.
    ScriptedPlatform scripted;
    const QString path = folder.file("report.pdf");
    // The answer has to be ready before the command, since the file dialog is answered within
    // chooseMenu.
    scripted.answerFile(path);
    open(3);
    chooseMenu("&File", "?SAVEASPDF");
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_TRUE(scripted.fileDialogs[0].save);
    EXPECT_TRUE(scripted.fileDialogs[0].filter.contains("*.pdf"));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts page objects in the raw bytes. The character after "/Page" is part of each pattern so
    // that "/Type /Pages", the node of the page tree, is not counted with them.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              3);
    EXPECT_TRUE(scripted.messages.empty());

    // A file that cannot be written is reported, not passed over.
    scripted.answerFile(folder.file("missing-folder/report.pdf"));
    chooseMenu("&File", "?SAVEASPDF");
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].icon, vantrel::MessageIcon::Stop);
}

// The save dialog as a real modal window: closing it gives the preview back its focus.
class ModalFileDialogPlatform : public ScriptedPlatform {
public:
    bool fileDialog(const vantrel::FileDialogRequest &request, QString &path) override
    {
        QDialog dialog(QApplication::activeWindow());
        // The dialog is the context of the timer, so the accept cannot reach it after it is
        // destroyed.
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        dialog.exec();
        // The dialog was there just to take the focus and give it back; its result is not used,
        // and the scripted answer supplies the path.
        return ScriptedPlatform::fileDialog(request, path);
    }
};

TEST_F(ReportPreviewTest, SaveAsPdfSaysWhereItSavedOnceTheDialogHasClosed)
{
    TestFolder folder;
    ModalFileDialogPlatform scripted;
    const QString path = folder.file("report.pdf");
    scripted.answerFile(path);
    open(3);
    // The page box must have the focus before the save: it gets it back when the dialog closes,
    // and its own message could then replace the confirmation.
    auto *pageEdit = child<QSpinBox>("?CURRENTPAGE")->findChild<QLineEdit *>();
    QTest::mouseClick(pageEdit, Qt::LeftButton);
    ASSERT_TRUE(pageEdit->hasFocus());
    chooseMenu("&File", "?SAVEASPDF");
    ASSERT_TRUE(QFile::exists(path));
    // The desktop gives the preview its activation back, and with it the page box its focus;
    // the confirmation stays where the user looks.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageEdit->hasFocus(); }, 2000));
    // Gives late focus events time to arrive, so a message that overwrote the confirmation would
    // be in the status bar before the check.
    QTest::qWait(50);
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
              QStringLiteral("Saved %1 as a PDF").arg(path).toStdString());
    // Moving into a control afterwards shows its message as before.
    QTest::mouseClick(child<QSpinBox>("?PAGESACROSS")->findChild<QLineEdit *>(), Qt::LeftButton);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Select the number of thumbnails in a row");
}

TEST_F(ReportPreviewTest, SaveAsPdfRefusesToReplaceACollection)
{
    // The collection the main window holds open, picked in the save dialog by mistake and its
    // replacement confirmed there: the entries stay, the user is told why.
    TestFolder folder;
    ScriptedPlatform scripted;
    const QString collectionPath = folder.file("List.vtl");
    vantrel::EntryRecord MOV;
    vantrel::RecordFile KESTRUM(MOV);
    KESTRUM.setPath(collectionPath);
    // These calls return 0 on success. The added record gives the collection an entry that an
    // overwrite would lose, and KESTRUM is not closed before the save is tried.
    ASSERT_EQ(KESTRUM.create(), 0);
    ASSERT_EQ(KESTRUM.open(), 0);
    ASSERT_EQ(KESTRUM.add(), 0);
    QFile before(collectionPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Kept to compare the whole file byte for byte after the refused save.
    const QByteArray bytes = before.readAll();
    before.close();

    scripted.answerFile(collectionPath);
    open(3);
    chooseMenu("&File", "?SAVEASPDF");
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].icon, vantrel::MessageIcon::Stop);
    EXPECT_TRUE(scripted.messages[0].text.contains("is a Vantrel collection"));
    QFile after(collectionPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    // The refusal must not be followed by a status text that claims a save.
    EXPECT_FALSE(window->statusBar()->currentMessage().startsWith("Saved"));

    // Any other file of that name is still replaced, as the dialog asked.
    const QString textPath = folder.file("notes.pdf");
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Text that is no PDF, so finding "%PDF" at the start afterwards proves the file was replaced.
    text.write("not a report");
    text.close();
    scripted.answerFile(textPath);
    chooseMenu("&File", "?SAVEASPDF");
    // Still the one message from the refused collection: this save added none.
    EXPECT_EQ(scripted.messages.size(), 1u);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("%PDF"));
}

// In the desktop's save dialog: a collection picked by mistake is refused at once, without the
// question whether to replace it (a Yes there would replace nothing), and the dialog stays open
// for another name; a file of any other kind that exists is replaced only after that question.
TEST_F(ReportPreviewTest, SaveAsPdfRefusesACollectionBeforeAskingToReplaceIt)
{
    TestFolder folder;
    // The platform with the real Qt dialogs, not the scripted one, because the order of the
    // dialog's own questions is what is tested.
    vantrel::gui::QtPlatform desktop;
    const QString collectionPath = folder.file("List.vtl");
    {
        // The inner scope ends the record file before its bytes are read below.
        vantrel::EntryRecord MOV;
        vantrel::RecordFile KESTRUM(MOV);
        KESTRUM.setPath(collectionPath);
        ASSERT_EQ(KESTRUM.create(), 0);
    }
    QFile before(collectionPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray collectionBytes = before.readAll();
    before.close();
    const QString otherPath = folder.file("old.pdf");
    {
        // Leaving this scope closes the file, which writes the text out before the preview looks
        // at it.
        QFile other(otherPath);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a report");
    }

    // What the user does in each modal window as it comes: name a file in the dialog (or
    // cancel it), or answer a message box; the texts of the boxes are kept.
    std::deque<QString> steps{collectionPath, QStringLiteral("OK"), otherPath, QStringLiteral("No"),
                              otherPath,      QStringLiteral("Yes")};
    QStringList boxes;
    // Each act runs after the poll has returned: a window it opens runs a loop of its own, and
    // the poll must go on meanwhile.
    const auto later = [](std::function<void()> act) {
        QMetaObject::invokeMethod(qApp, std::move(act), Qt::QueuedConnection);
    };
    QTimer user;
    user.setInterval(10);
    // Looks every 10 ms at the topmost modal window and does at most one thing to it. With no
    // visible modal window it does nothing and waits for the next tick.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!modal->isActiveWindow()) { // as the user clicks into it
            modal->activateWindow();
            return;
        }
        // A message box lies over the file dialog that brought it up and is then the active modal
        // widget, so it is answered before the dialog is touched again.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            const QString answer = steps.empty() ? QStringLiteral("OK") : steps.front();
            if (!steps.empty())
                steps.pop_front();
            // Button texts can carry a mnemonic ampersand, which is removed before comparing:
            // "&Yes" matches "Yes".
            for (QAbstractButton *button : box->buttons())
                if (button->text().remove(u'&') == answer) {
                    later([button] { QTest::mouseClick(button, Qt::LeftButton); });
                    return;
                }
            later([box] { box->close(); }); // a box not foreseen: its escape answer
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // "fileNameEdit" is the object name of the name field in Qt's own file dialog. Another
        // kind of modal window gives null and is left alone.
        auto *name =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        // With no step left the dialog is cancelled, so an unexpected extra round ends in a failed
        // check and not in an endless wait.
        if (steps.empty()) {
            dialog->reject();
            return;
        }
        name->setText(steps.front());
        // Taken off before Return is sent: that key can open a message box whose loop lets the
        // poll run again, and the poll must then find the answer at the front.
        steps.pop_front();
        later([name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    user.start();
    open(3);
    chooseMenu("&File", "?SAVEASPDF");
    user.stop();

    // One box refuses the collection and two ask about old.pdf, the first answered No and the
    // second Yes. A question whether to replace the collection would make a fourth.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[0].contains("is a Vantrel collection")) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "old.pdf already exists. Do you want to replace it?");
    EXPECT_EQ(boxes[2], boxes[1]);
    // Each planned step was used, so the dialog stayed open after the refusal and after the No.
    EXPECT_TRUE(steps.empty());
    QFile collection(collectionPath);
    ASSERT_TRUE(collection.open(QIODevice::ReadOnly));
    EXPECT_EQ(collection.readAll(), collectionBytes);
    QFile other(otherPath);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_TRUE(other.readAll().startsWith("%PDF"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Saved %1 as a PDF").arg(QDir::toNativeSeparators(otherPath)));
}

TEST_F(ReportPreviewTest, NoPageIsDrawnTwiceAtTheSameSize)
{
    open(6);
    chooseMenu("&Zoom", "?ZOOMPAGEWIDTH");
    // Five steps down go from page 1 to page 6, and five steps up return to page 1, so pages 2 to
    // 5 come up twice.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), Qt::Key_PageDown);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), Qt::Key_PageUp);
    // Paint every step: the pages are drawn when they show.
    QApplication::processEvents();
    window->repaint();
    const int drawn = window->pageImages().renderCount();
    EXPECT_LE(drawn, 6 + 1); // each page once at page width, plus the first thumbnail
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(window.get(), Qt::Key_PageDown);
        window->repaint();
    }
    // This walk repaints at each page, so an unchanged count means the images from the first walk
    // were used again.
    EXPECT_EQ(window->pageImages().renderCount(), drawn);
}

// The return value of the whole preview, as the report run sees it.
bool runPreview(const StoredPages &pages, const std::function<void(vantrel::gui::Window &)> &steps)
{
    // Queued with no delay, so it runs as soon as the event loop of the preview turns. The steps
    // are copied into the lambda.
    QTimer::singleShot(0, [steps] {
        auto *window = qobject_cast<vantrel::gui::Window *>(QApplication::activeModalWidget());
        if (!window || window->windowTitle() != "Report Preview") {
            ADD_FAILURE() << "the preview is not on the screen";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        steps(*window);
    });
    // Returns only when the preview has closed, so the steps must end by closing it, with a
    // button, a menu item or close().
    return REPORTPREVIEW(pages);
}

// Takes the window as an argument because the preview that runPreview opens is not the fixture's,
// and the fixture's child() cannot reach it.
void clickTool(vantrel::gui::Window &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// True tells the caller to print, from the button as well as from the File menu. False stands both
// for the Exit button and for closing the window. The same pages serve four previews in turn.
TEST(ReportPreview, PrintReturnsTrueExitAndClosingFalse)
{
    auto pages = syntheticPages(3);
    EXPECT_TRUE(runPreview(
        *pages, [](vantrel::gui::Window &window) { clickTool(window, "?PRINTBUTTON"); }));
    EXPECT_FALSE(
        runPreview(*pages, [](vantrel::gui::Window &window) { clickTool(window, "?EXITBUTTON"); }));
    EXPECT_FALSE(runPreview(*pages, [](vantrel::gui::Window &window) { window.close(); }));
    EXPECT_TRUE(runPreview(
        *pages, [](vantrel::gui::Window &window) { choose(window, "&File", "?PRINT"); }));
}

TEST(ReportPreview, PrintWithoutPagesReturnsTrueAndPrintsNothing)
{
    auto pages = syntheticPages(0);
    // Print is accepted even with no page, so the empty report is left to printStoredPages, which
    // is checked on its own below.
    EXPECT_TRUE(runPreview(
        *pages, [](vantrel::gui::Window &window) { clickTool(window, "?PRINTBUTTON"); }));
    ScriptedPlatform scripted;
    // False says that nothing was printed, and the empty message list shows that the user is not
    // bothered with it.
    EXPECT_FALSE(vantrel::reports::gui::printStoredPages(*pages));
    EXPECT_TRUE(scripted.messages.empty());
}

} // namespace
