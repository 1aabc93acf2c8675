#include "platform/gui/Window.h"
#include "support/ScriptedPlatform.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::gui;

namespace {

// A window with a Save command given by a menu item, a button and a tool bar button, a
// Print button of its own, and a status bar of two zones.
WindowSpec commandSpec()
{
    WindowSpec layout;
    layout.label = QStringLiteral("P1$COMMANDS");
    layout.caption = QStringLiteral("Commands");
    layout.width = 200;
    layout.height = 120;
    layout.modal = false;
    layout.menus.push_back(
        MenuSpec{QStringLiteral("&File"),
                 QStringLiteral("?FILE"),
                 {MenuItemSpec::item(QStringLiteral("&Save"), QStringLiteral("?SAVEITEM"),
                                     QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Ctrl S")),
                  MenuItemSpec::item(QStringLiteral("E&xit"), QStringLiteral("?EXIT"))}});
    layout.toolBar = {QStringLiteral("?SAVEITEM"), QString(), QStringLiteral("?EXIT")};
    layout.statusZones = {60, 0};
    layout.controls = {
        Control::entry(QStringLiteral("?NAME"), 10, 10, 60, 12, Picture::text(10)),
        Control::button(QStringLiteral("?SAVE"), 10, 30, 40, 14, QStringLiteral("Save"))
            .runs(QStringLiteral("?SAVEITEM")),
        Control::button(QStringLiteral("?PRINT"), 60, 30, 40, 14, QStringLiteral("Print")),
    };
    return layout;
}

class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>(commandSpec());
        window->setProcedure([this](const Event &e) {
            if (e.kind == EventKind::Accepted)
                accepted.push_back(e.control);
        });
        window->open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
        accepted.clear();
    }

    QToolButton *toolButton(const QString &item)
    {
        return qobject_cast<QToolButton *>(
            window->toolBar()->widgetForAction(window->menuItem(item)));
    }

    ScriptedPlatform scripted;
    std::unique_ptr<Window> window;
    std::vector<QString> accepted;
};

// The button, the menu item, its shortcut and its tool bar button give one command: the
// menu item's, whichever the user took.
TEST_F(WindowCommandsTest, AButtonThatNamesAMenuItemGivesItsCommand)
{
    QTest::mouseClick(window->control(QStringLiteral("?SAVE")), Qt::LeftButton);
    QTest::keyClick(window->control(QStringLiteral("?NAME")), Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(toolButton(QStringLiteral("?SAVEITEM")), nullptr);
    QTest::mouseClick(toolButton(QStringLiteral("?SAVEITEM")), Qt::LeftButton);
    QTest::mouseClick(window->control(QStringLiteral("?PRINT")), Qt::LeftButton);

    EXPECT_EQ(accepted,
              (std::vector<QString>{QStringLiteral("?SAVEITEM"), QStringLiteral("?SAVEITEM"),
                                    QStringLiteral("?SAVEITEM"), QStringLiteral("?PRINT")}));
    EXPECT_EQ(window->command(QStringLiteral("?SAVE")),
              window->menuItem(QStringLiteral("?SAVEITEM")));
}

// A tool bar button shows its menu item's text without the mnemonic or the shortcut text,
// and follows the item when the program renames it.
TEST_F(WindowCommandsTest, AToolBarButtonShowsItsMenuItemsPlainText)
{
    EXPECT_EQ(toolButton(QStringLiteral("?SAVEITEM"))->text(), QStringLiteral("Save"));
    EXPECT_EQ(toolButton(QStringLiteral("?EXIT"))->text(), QStringLiteral("Exit"));
    window->setText(QStringLiteral("?SAVEITEM"), QStringLiteral("Save && &Close"));
    EXPECT_EQ(toolButton(QStringLiteral("?SAVEITEM"))->text(), QStringLiteral("Save & Close"));
    EXPECT_EQ(window->menuItem(QStringLiteral("?SAVEITEM"))->text(),
              QStringLiteral("Save && &Close\tCtrl S"));
}

// Greying the command by either name greys all that give it, and none of them delivers
// anything while it is greyed; a button of its own is greyed alone.
TEST_F(WindowCommandsTest, GreyingACommandGreysEveryControlThatGivesIt)
{
    auto *button = window->controlAs<QPushButton>(QStringLiteral("?SAVE"));
    QAction *item = window->menuItem(QStringLiteral("?SAVEITEM"));
    for (const char *name : {"?SAVEITEM", "?SAVE"}) {
        window->setDisabled(QString::fromLatin1(name), true);
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
        EXPECT_FALSE(toolButton(QStringLiteral("?SAVEITEM"))->isEnabled()) << name;
        EXPECT_TRUE(window->isDisabled(QStringLiteral("?SAVE"))) << name;
        EXPECT_TRUE(window->isDisabled(QStringLiteral("?SAVEITEM"))) << name;

        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(window->control(QStringLiteral("?NAME")), Qt::Key_S, Qt::ControlModifier);
        QTest::mouseClick(toolButton(QStringLiteral("?SAVEITEM")), Qt::LeftButton);
        EXPECT_TRUE(accepted.empty()) << name;

        window->setDisabled(QString::fromLatin1(name), false);
        EXPECT_TRUE(button->isEnabled()) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
    }

    window->setDisabled(QStringLiteral("?PRINT"), true);
    EXPECT_FALSE(window->control(QStringLiteral("?PRINT"))->isEnabled());
    EXPECT_TRUE(window->isDisabled(QStringLiteral("?PRINT")));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(window->control(QStringLiteral("?PRINT")), Qt::LeftButton);
    EXPECT_TRUE(accepted.empty());
}

TEST_F(WindowCommandsTest, AButtonGreyedInItsLayoutStartsWithItsCommandGreyed)
{
    WindowSpec layout = commandSpec();
    layout.controls[1].makeDisabled();
    Window greyed(layout);
    EXPECT_TRUE(greyed.isDisabled(QStringLiteral("?SAVEITEM")));
    EXPECT_FALSE(greyed.control(QStringLiteral("?SAVE"))->isEnabled());
}

// Menus, tool bar and status bar lie around the client area, which keeps the size the
// layout gives it, however the window is sized again.
TEST_F(WindowCommandsTest, TheBarsLieAroundAClientAreaOfTheLayoutsSize)
{
    EXPECT_EQ(window->clientSize(), QSize(200, 120));
    const QWidget *client = window->control(QStringLiteral("?NAME"))->parentWidget();
    const QPoint clientTop = client->mapTo(window.get(), QPoint(0, 0));
    EXPECT_GE(clientTop.y(), window->menuBar()->height() + window->toolBar()->height());
    EXPECT_LE(clientTop.y() + client->height(), window->statusBar()->y());

    window->setClientSize(150, 90);
    EXPECT_EQ(window->clientSize(), QSize(150, 90));
}

TEST_F(WindowCommandsTest, StatusBarZonesShowTheirTexts)
{
    window->setStatusText(1, QStringLiteral("Page 1 of 3"));
    window->setStatusText(2, QStringLiteral("Ready"));
    window->setStatusText(3, QStringLiteral("no such zone"));
    EXPECT_EQ(window->statusText(1), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(window->statusText(2), QStringLiteral("Ready"));
    EXPECT_EQ(window->statusText(3), QString());

    const auto zones = window->statusBar()->findChildren<QLabel *>();
    ASSERT_EQ(zones.size(), 2);
    EXPECT_EQ(zones[0]->width(), window->units().toPixelsX(60));
    EXPECT_GT(zones[1]->width(), zones[0]->width()) << "the last zone takes what is left";
}

WindowSpec noticeSpec(bool modal)
{
    WindowSpec layout;
    layout.label = QStringLiteral("P1$NOTICE");
    layout.width = 80;
    layout.height = 40;
    layout.modal = modal;
    layout.centred = false;
    layout.controls = {Control::entry(QStringLiteral("?NAME"), 10, 5, 60, 12, Picture::text(10)),
                       Control::button(QStringLiteral("?OK"), 10, 20, 40, 14, QStringLiteral("OK"))
                           .defaultButton()};
    return layout;
}

// A modal window runs as the application's modal dialog and ends when closed; a control
// given the focus before it opened reports no selection when the window shows.
TEST_F(WindowCommandsTest, AModalWindowRunsAsTheModalDialogUntilItCloses)
{
    Window modal(noticeSpec(true), window.get());
    const QPoint placed = modal.pos();
    modal.focus(QStringLiteral("?NAME"));
    std::vector<Event> seen;
    modal.setProcedure([&seen](const Event &e) {
        if (e.kind != EventKind::GainFocus && e.kind != EventKind::Sized)
            seen.push_back(e);
    });
    bool wasModal = false;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QApplication::activeWindow() != &modal)
            return;
        closer.stop();
        wasModal = QApplication::activeModalWidget() == &modal && modal.isRunning();
        QTest::keyClick(modal.control(QStringLiteral("?NAME")), Qt::Key_Escape);
    });
    closer.start();
    modal.run();

    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_FALSE(modal.isRunning());
    EXPECT_EQ(modal.pos(), placed) << "a window not centred stays where its layout puts it";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, EventKind::OpenWindow);
    EXPECT_EQ(seen[1].kind, EventKind::CloseWindow);
}

// Escape and Enter on a window that is no modal dialog do what its procedure says: they
// neither close it nor press a button behind its back.
TEST_F(WindowCommandsTest, EscapeAndEnterDoNotCloseAWindowThatIsNotModal)
{
    Window plain(noticeSpec(false));
    std::vector<Event> seen;
    plain.setProcedure([&seen](const Event &e) { seen.push_back(e); });
    plain.open();
    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    QCoreApplication::processEvents();
    seen.clear();

    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_TRUE(plain.isVisible());
    QTest::keyClick(&plain, Qt::Key_Return);
    EXPECT_TRUE(plain.isVisible());
    for (const Event &e : seen) {
        EXPECT_NE(e.kind, EventKind::CloseWindow);
        EXPECT_NE(e.kind, EventKind::Accepted) << qPrintable(e.control);
    }
}

// The window manager learns which buttons a modal window's frame has: a close button, and
// minimise and maximise only when the layout asks for them.
TEST_F(WindowCommandsTest, AModalWindowsFrameOffersOnlyTheButtonsItsLayoutAsksFor)
{
    const Qt::WindowFlags sizing = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    for (const bool maximiseBox : {false, true}) {
        WindowSpec layout = noticeSpec(true);
        layout.maximiseBox = maximiseBox;
        Window modal(layout, window.get());
        const Qt::WindowFlags flags = modal.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << maximiseBox;
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << maximiseBox;
        EXPECT_EQ((flags & sizing) == sizing, maximiseBox);
        EXPECT_EQ((flags & sizing) == Qt::WindowFlags(), !maximiseBox);
    }
}

} // namespace
