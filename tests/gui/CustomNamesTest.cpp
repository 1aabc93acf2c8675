/*
 * Sets captions through the "Set Field Names" dialog and follows them to the places they show up:
 * the dialog's own entries, the main window's texts and menu, and the stored settings. The tests
 * start the main window and hand a lambda to inDialog, which opens the dialog from the menu and
 * runs the lambda on it. What lasts beyond a run is checked by shutting the window down and
 * starting it again on the same settings.
 */
#include "MainWindowFixture.h"
#include "data/services/FieldCaptions.h"
#include "platform/gui/Window.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vantrel;

namespace {

class CustomNamesTest : public MainWindowFixture {
protected:
    // Opens "Set Field Names" from the menu and lets `act` work in it.
    void inDialog(const std::function<void(gui::Window &)> &act)
    {
        bool ran = false;
        // The lambda is registered before the trigger, because the dialog is opened and dealt with
        // inside trigger(): ran is read as soon as that returns.
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<gui::Window *>(modal);
            // A fatal assertion leaves just this lambda, so ran stays false and the check after
            // the trigger fails too.
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            ran = true;
        });
        trigger(QStringLiteral("?CUSTOMFIELDS"));
        EXPECT_TRUE(ran);
        EXPECT_TRUE(modalsShown.contains(QStringLiteral("P1$CUSTOMNAMES")));
    }

    static void type(gui::Window &dialog, int slot, const QString &text)
    {
        auto *edit = dialog.controlAs<QLineEdit>(QStringLiteral("?FIELD%1").arg(slot));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selecting and deleting first empties the entry even when text is empty. keyClicks sends
        // nothing for an empty string, so without the Backspace the old caption would stay.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    static void press(gui::Window &dialog, const char *useName)
    {
        QTest::mouseClick(dialog.control(QString::fromLatin1(useName)), Qt::LeftButton);
    }
};

TEST_F(CustomNamesTest, DialogShowsDefaultsBesideTheCurrentCaptions)
{
    // Stored before start(), so slot 3 comes up as Vendor while ?DEF3 beside it still reads
    // Supplier.
    setSetting(QStringLiteral("field3"), QStringLiteral("f3"), QStringLiteral("Vendor"));
    start();
    inDialog([](gui::Window &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Field Names"));
        EXPECT_EQ(dialog.clientSize(), QSize(350, 224));
        EXPECT_EQ(dialog.text(QStringLiteral("?DEF3")), QStringLiteral("Supplier"));
        EXPECT_EQ(dialog.text(QStringLiteral("?FIELD3")), QStringLiteral("Vendor"));
        // The length limit differs by slot: slot 9 takes 9 characters, slot 10 takes 15.
        EXPECT_EQ(dialog.controlAs<QLineEdit>(QStringLiteral("?FIELD9"))->maxLength(), 9);
        EXPECT_EQ(dialog.controlAs<QLineEdit>(QStringLiteral("?FIELD10"))->maxLength(), 15);
        EXPECT_EQ(dialog.position(QStringLiteral("?FIELD2")).y() -
                      dialog.position(QStringLiteral("?FIELD1")).y(),
                  16);
        EXPECT_EQ(dialog.position(QStringLiteral("?FIELD1")).width(), 60);
        EXPECT_TRUE(dialog.controlAs<QPushButton>(QStringLiteral("?OKBUTTON"))->isDefault());
        press(dialog, "?CANCELBUTTON");
    });
}

TEST_F(CustomNamesTest, OkWritesEveryCaptionAndTheMainWindowFollows)
{
    start();
    inDialog([](gui::Window &dialog) {
        type(dialog, 3, QStringLiteral("Vendor"));
        type(dialog, 5, QString());
        press(dialog, "?OKBUTTON");
    });
    // The main window adds the colon itself, which is why a blank caption shows as a lone ":"
    // further down.
    EXPECT_EQ(text(QStringLiteral("?FC3")), QStringLiteral("Vendor:"));
    EXPECT_EQ(window().menuItem(QStringLiteral("?JUSTARTISTREPORT"))->text(),
              QStringLiteral("Print Sorted by Vendor - Short Report"));
    EXPECT_EQ(setting(QStringLiteral("field3"), QStringLiteral("f3")), QStringLiteral("Vendor"));
    // Slot 1 was not touched, yet OK stores its default as well. Had it been left out, the lookup
    // would give "<missing>", as in the cancel test.
    EXPECT_EQ(setting(QStringLiteral("field1"), QStringLiteral("f1")), QStringLiteral("Title"));
    // A caption cleared to blank is written empty: blank for this run, the default next time.
    EXPECT_EQ(setting(QStringLiteral("field5"), QStringLiteral("f5")), QString());
    EXPECT_EQ(text(QStringLiteral("?FC5")), QStringLiteral(":"));
    // The second run knows just what was stored: the empty field5 gives way to "Serial #:", while
    // field3 stays Vendor.
    main->shutDown();
    main.reset();
    start();
    EXPECT_EQ(text(QStringLiteral("?FC5")), QStringLiteral("Serial #:"));
    EXPECT_EQ(text(QStringLiteral("?FC3")), QStringLiteral("Vendor:"));
}

TEST_F(CustomNamesTest, CancelKeepsWhatWasTypedForThisRunOnlyAndResetRestoresDefaults)
{
    setSetting(QStringLiteral("field3"), QStringLiteral("f3"), QStringLiteral("Vendor"));
    start();
    inDialog([](gui::Window &dialog) {
        type(dialog, 1, QStringLiteral("Program"));
        press(dialog, "?CANCELBUTTON");
    });
    // Cancel does not take back the typing: the main window already shows Program, but field1 has
    // no stored value.
    EXPECT_EQ(text(QStringLiteral("?FC1")), QStringLiteral("Program:"));
    EXPECT_EQ(setting(QStringLiteral("field1"), QStringLiteral("f1")), QStringLiteral("<missing>"));

    inDialog([](gui::Window &dialog) {
        press(dialog, "?BUTTON3");
        // Reset shows the defaults at once and the dialog stays open.
        EXPECT_EQ(dialog.text(QStringLiteral("?FIELD3")), QStringLiteral("Supplier"));
        EXPECT_EQ(dialog.text(QStringLiteral("?FIELD1")), QStringLiteral("Title"));
        EXPECT_TRUE(dialog.isVisible());
        press(dialog, "?CANCELBUTTON");
    });
    // Reset followed by Cancel behaves the same way: Supplier shows in this run, the stored Vendor
    // is left alone and returns after the restart.
    EXPECT_EQ(text(QStringLiteral("?FC3")), QStringLiteral("Supplier:"));
    EXPECT_EQ(setting(QStringLiteral("field3"), QStringLiteral("f3")), QStringLiteral("Vendor"));
    main->shutDown();
    main.reset();
    start();
    EXPECT_EQ(text(QStringLiteral("?FC3")), QStringLiteral("Vendor:"));
}

} // namespace
