#include "platform/gui/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel::gui;

namespace {

// A window with an entry at its top left and another at its bottom right corner; with a
// menu it has the frame of bars around its client.
WindowSpec cornersSpec(int width, int height, bool withMenu)
{
    WindowSpec layout;
    layout.label = QStringLiteral("P1$CORNERS");
    layout.caption = QStringLiteral("Corners");
    layout.width = width;
    layout.height = height;
    layout.modal = false;
    layout.resizable = true;
    if (withMenu)
        layout.menus.push_back(
            MenuSpec{QStringLiteral("&File"),
                     QStringLiteral("?FILE"),
                     {MenuItemSpec::item(QStringLiteral("E&xit"), QStringLiteral("?EXIT"))}});
    ControlSpec first;
    first.kind = ControlKind::Entry;
    first.useName = QStringLiteral("?FIRST");
    first.x = 4;
    first.y = 4;
    first.width = 60;
    first.height = 12;
    ControlSpec far = first;
    far.useName = QStringLiteral("?FAR");
    far.x = width - 64;
    far.y = height - 16;
    layout.controls = {first, far};
    return layout;
}

struct Case {
    const char *name;
    bool withMenu;
};

class ScreenFit : public ::testing::TestWithParam<Case> {};

// Larger than any screen the tests run on: the client scrolls, the window stays within the
// working area, and Tab to the far corner's entry brings it into view.
TEST_P(ScreenFit, LargerThanTheScreenScrollsToEveryControl)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    Window window(cornersSpec(2000, 1500, GetParam().withMenu));
    window.setProcedure([](const Event &) {});
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);

    EXPECT_LE(window.width(), area.width());
    EXPECT_LE(window.height(), area.height());
    auto *scroller = window.findChild<QScrollArea *>(QStringLiteral("clientScroller"));
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    if (GetParam().withMenu) {
        EXPECT_TRUE(window.menuBar()->isVisible()); // the bars stay outside the scrolled part
    }
    EXPECT_EQ(window.clientSize(), QSize(2000, 1500)); // controls keep their places

    auto *first = window.controlAs<QLineEdit>(QStringLiteral("?FIRST"));
    auto *far = window.controlAs<QLineEdit>(QStringLiteral("?FAR"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(far, nullptr);
    QWidget *viewport = scroller->viewport();
    const auto inView = [viewport](QWidget *widget) {
        const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().contains(shown);
    };
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_FALSE(inView(far));

    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), far);
    EXPECT_TRUE(inView(far));
    QTest::keyClicks(far, QStringLiteral("reached"));
    EXPECT_EQ(far->text(), QStringLiteral("reached"));

    QTest::keyClick(far, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(inView(first));
}

// A window that fits has its client as it always had: no scroll area, the layout's size.
TEST_P(ScreenFit, FittingWindowHasNoScrollArea)
{
    Window window(cornersSpec(200, 150, GetParam().withMenu));
    window.setProcedure([](const Event &) {});
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(window.clientSize(), QSize(200, 150));
    EXPECT_EQ(window.control(QStringLiteral("?FAR"))->parentWidget()->objectName(),
              QStringLiteral("client"));
}

// A window sized anew to what it shows scrolls when it outgrows the screen, and shows its
// client plainly again once it fits.
TEST_P(ScreenFit, ResizedClientScrollsOnlyWhileTooLarge)
{
    Window window(cornersSpec(200, 150, GetParam().withMenu));
    window.setProcedure([](const Event &) {});
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.setClientSize(2000, 1500);
    EXPECT_NE(window.findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(window.clientSize(), QSize(2000, 1500));

    window.setClientSize(220, 160);
    EXPECT_EQ(window.findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(window.clientSize(), QSize(220, 160));
    EXPECT_TRUE(window.control(QStringLiteral("?FAR"))->isVisibleTo(&window));
}

// A maximised window has the working area and no more: when the program lays its controls
// out for a larger area than that, the client scrolls to them; laid back, it does not.
TEST_P(ScreenFit, MaximisedWindowScrollsToControlsPlacedBeyondIt)
{
    WindowSpec layout = cornersSpec(200, 150, GetParam().withMenu);
    layout.maximised = true;
    Window window(layout);
    window.setProcedure([](const Event &) {});
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(window.findChild<QScrollArea *>(), nullptr);

    const QSize room = window.clientSize();
    window.setPosition(QStringLiteral("?FAR"), room.width() + 100, room.height() + 50, 60, 12);
    auto *scroller = window.findChild<QScrollArea *>(QStringLiteral("clientScroller"));
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    auto *first = window.controlAs<QLineEdit>(QStringLiteral("?FIRST"));
    auto *far = window.controlAs<QLineEdit>(QStringLiteral("?FAR"));
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), far);
    const QRect shown(far->mapTo(scroller->viewport(), QPoint(0, 0)), far->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(shown));

    window.setPosition(QStringLiteral("?FAR"), 20, 40, 60, 12);
    EXPECT_EQ(window.findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(window.clientSize(), room);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenFit,
                         ::testing::Values(Case{"Plain", false}, Case{"WithMenu", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
