// The main window opens maximised, as its layout asks, on the screen it was left on; restored
// from maximised it takes the place and size it had when the user last had it so.

#include "MainWindowFixture.h"

#include <QByteArray>
#include <QTest>

using namespace vantrel;

namespace {

class WindowPlaceTest : public MainWindowFixture {};

TEST_F(WindowPlaceTest, TheRestoredPlaceIsKeptBetweenStartsAndTheWindowOpensMaximised)
{
    start();
    EXPECT_TRUE(window().isMaximized());
    // The user restores the window and puts it somewhere, then leaves with Ctrl+Q.
    window().showNormal();
    const QRect place(140, 90, 900, 640);
    window().setGeometry(place);
    QCoreApplication::processEvents();
    QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier);
    main->shutDown();
    main.reset();
    EXPECT_NE(setting(QStringLiteral("Window"), QStringLiteral("Place")),
              QStringLiteral("<missing>"));

    start();
    EXPECT_TRUE(window().isMaximized());
    window().showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(window().geometry(), place);
}

TEST_F(WindowPlaceTest, APlaceThatDoesNotReadIsPassedOver)
{
    for (const char *stored : {"not base 64 at all", "AdnQywADAAA="}) {
        setSetting(QStringLiteral("Window"), QStringLiteral("Place"), QString::fromLatin1(stored));
        start();
        EXPECT_TRUE(window().isMaximized()) << stored;
        main->shutDown();
        main.reset();
    }
}

} // namespace
