/*
 * Checks how the program meets the desktop: a collection named at start, the Open Recent menu
 * worked by keyboard, and the character set choice in the import's file dialog. Most tests run the
 * main window, or the import alone, against scripted answers and then compare rows, messages,
 * settings and files on disk. The last test leaves the script aside and works a real Qt file
 * dialog from a timer, since the call that shows the dialog does not return until it is closed.
 */
#include "MainWindowFixture.h"
#include "data/gui/CsvConversionWindows.h"
#include "platform/store/SettingsFile.h"
#include "platform/gui/QtPlatform.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace vantrel;

namespace {

// The window as `vantrel PATH` starts it.
class DesktopTest : public MainWindowFixture {
protected:
    // The start collection has to be set before startUp(), which decides what to open. The wait
    // for an active window matters to the tests that send keys afterwards.
    void startWith(const QString &collection)
    {
        main = std::make_unique<MainWindow>();
        main->setSplashWait(false);
        main->setStartCollection(collection);
        main->startUp();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        QCoreApplication::processEvents();
    }

    // Items read "&1 path": the number is the place in the list, and the ampersand makes it the
    // key that chooses the item.
    QStringList recentItems() { return window().menuList(QStringLiteral("?FILERECENT")); }

    // File > Open Recent > item `number`, by keyboard: Alt+F, R, then the item's number.
    // The offscreen platform leaves a closed menu the active window; a desktop would not.
    void giveKeyboardBack()
    {
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void chooseRecentByKeyboard(int number)
    {
        giveKeyboardBack();
        QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
        // Each key goes to the popup that is active at that moment, so the menu must be up before
        // the next key is sent.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
        // The File menu is itself an active popup, so the object name is compared as well. Without
        // that the digit could go to the File menu instead of the submenu.
        ASSERT_TRUE(QTest::qWaitFor([] {
            return QApplication::activePopupWidget() &&
                   QApplication::activePopupWidget()->objectName() == QLatin1String("?FILERECENT");
        }));
        // Adding to Key_0 works for one digit, which is enough for a list of eight: 3 gives Key_3.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(Qt::Key_0 + number));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(DesktopTest, ACollectionNamedOnTheCommandLineOpensAndBecomesCurrent)
{
    makeCollection(QStringLiteral("Before.vtl"), {{QStringLiteral("Old")}});
    // A different last-used file is stored first, so the test shows that the named collection wins
    // over it and replaces it.
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"),
               folder.file(QStringLiteral("Before.vtl")));
    const QString named = makeCollection(QStringLiteral("Named.vtl"),
                                         {{QStringLiteral("Zeta")}, {QStringLiteral("Alpha")}});

    startWith(named);
    // Zeta was added first but is listed second, so the rows come out in sorted order.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Alpha ()"), QStringLiteral("Zeta ()")}));
    EXPECT_TRUE(window().windowTitle().endsWith(QStringLiteral("(") + named + QStringLiteral(")")))
        << qPrintable(window().windowTitle());
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), named);
    EXPECT_EQ(recentItems().value(0), QStringLiteral("&1 ") + named);
    EXPECT_TRUE(scripted.messages.empty());
}

TEST_F(DesktopTest, AnArgumentThatIsNoCollectionIsReportedAndNeverMade)
{
    const QString current =
        makeCollection(QStringLiteral("Current.vtl"), {{QStringLiteral("Kept")}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), current);
    writeBytes(folder.file(QStringLiteral("Notes.txt")), "just some text\n");

    // exists is what must hold after the start: the missing file must not have been created, and
    // the text file must still be there.
    struct Case {
        QString path;
        bool exists;
    };
    const Case cases[] = {
        {folder.file(QStringLiteral("Missing.vtl")), false},
        {folder.file(QStringLiteral("Notes.txt")), true},
    };
    for (const Case &c : cases) {
        // Messages would add up over the cases, and the check below expects exactly one for each.
        scripted.reset();
        startWith(c.path);
        ASSERT_EQ(scripted.messages.size(), 1u) << qPrintable(c.path);
        EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Open Vantrel File"));
        EXPECT_TRUE(scripted.messages[0].text.contains(c.path))
            << qPrintable(scripted.messages[0].text);
        EXPECT_EQ(QFileInfo::exists(c.path), c.exists) << qPrintable(c.path);
        // The collection used last opens as usual and stays the current one.
        EXPECT_EQ(rows(), QStringList{QStringLiteral("Kept ()")});
        EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), current);
        // The old window goes before the next case. startWith() builds its new window before the
        // assignment drops the old one, so without this the two would exist side by side.
        main->shutDown();
        main.reset();
    }
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("Notes.txt"))), "just some text\n");
}

TEST_F(DesktopTest, OpenRecentKeepsTheLastEightAndDropsAFileThatHasGone)
{
    // Indexes are one behind the names: paths[0] is C1.vtl with "Entry 1", and paths[6] is C7.vtl
    // with "Entry 7".
    QStringList paths;
    for (int i = 1; i <= 9; ++i)
        paths << makeCollection(QStringLiteral("C%1.vtl").arg(i),
                                {{QStringLiteral("Entry %1").arg(i)}});
    // C1 opens at the start and the loop below opens C2 to C9. That makes nine files for eight
    // places, so C1 drops off.
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), paths[0]);
    start();
    EXPECT_FALSE(window().isDisabled(QStringLiteral("?FILERECENT")));
    for (int i = 1; i < 9; ++i) {
        scripted.answerFile(paths[i]);
        trigger(QStringLiteral("?FILEOPEN"));
    }
    QStringList expected;
    // The newest comes first: n = 1 pairs with paths[8], and n = 8 with paths[1], the oldest one
    // kept.
    for (int i = 8, n = 1; i >= 1; --i, ++n)
        expected << QStringLiteral("&%1 %2").arg(n).arg(paths[i]);
    EXPECT_EQ(recentItems(), expected);
    EXPECT_EQ(SettingsFile(QStringLiteral("Vantrel.ini"))
                  .value(QStringLiteral("RecentFiles"), QStringLiteral("File8")),
              paths[1]);

    // Choosing the third opens it and puts it first.
    chooseRecentByKeyboard(3);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Entry 7 ()")});
    EXPECT_TRUE(recentItems().value(0).endsWith(paths[6]));

    // A file that has gone is greyed, and choosing it says so and takes it off the list.
    ASSERT_TRUE(QFile::remove(paths[5]));
    // The list is examined while the menu is still open, which chooseRecentByKeyboard() leaves no
    // room for, so the keys are sent one at a time here.
    giveKeyboardBack();
    QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier); // opening the menu looks again

    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
    QCoreApplication::processEvents();
    // After the choice above the order is paths[6], [8], [7], [5], which puts paths[5] fourth.
    // indexOf gives 3 for it, or -1 if it is absent, which would make gone 0.
    const int gone = static_cast<int>(recentItems().indexOf(QStringLiteral("&4 ") + paths[5])) + 1;
    ASSERT_EQ(gone, 4) << qPrintable(recentItems().join(QLatin1Char('\n')));
    EXPECT_TRUE(window().isMenuListItemGreyed(QStringLiteral("?FILERECENT"), 4));
    // The item above it still has its file, which shows that greying goes by the single file and
    // not by the whole list.
    EXPECT_FALSE(window().isMenuListItemGreyed(QStringLiteral("?FILERECENT"), 3));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_4);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    QCoreApplication::processEvents();

    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(paths[5]));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Entry 7 ()")}); // nothing else opened
    EXPECT_EQ(recentItems().size(), 7);
    EXPECT_FALSE(recentItems().join(QLatin1Char('\n')).contains(paths[5]));
    EXPECT_FALSE(QFileInfo::exists(paths[5]));
    // The stored list must have dropped the file too. All eight places are looked at, because the
    // entries behind the fourth may have moved.
    for (int n = 1; n <= 8; ++n)
        EXPECT_NE(SettingsFile(QStringLiteral("Vantrel.ini"))
                      .value(QStringLiteral("RecentFiles"), QStringLiteral("File%1").arg(n)),
                  paths[5]);
}

TEST_F(DesktopTest, TheImportDialogsCharacterSetReadsUtf8AndAFaultStopsWithNothingWritten)
{
    CsvConversionState conversion;
    // The bytes C3 A9 are é in UTF-8. Read as a one-byte character set they would become two
    // characters, so the name checked below tells whether the choice was followed.
    writeBytes(folder.file(QStringLiteral("Sheet.csv")), "\"\"\r\n\"Caf\xC3\xA9\"\r\n");
    scripted.answerFile(folder.file(QStringLiteral("Sheet.csv")));
    scripted.answerChoice(2); // UTF-8
    FROMCSV(conversion);
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_EQ(scripted.fileDialogs[0].choiceLabel, QStringLiteral("Character set:"));
    EXPECT_EQ(scripted.fileDialogs[0].choices.size(), 3);
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(records(folder.file(QStringLiteral("Sheet.VTL"))).at(1).first,
              QStringLiteral("Café"));

    // The next import opens on the choice made last; a snowman stops it.
    writeBytes(folder.file(QStringLiteral("Snow.csv")), "\"\"\r\n\"Snow \xE2\x98\x83\"\r\n");
    // No choice is scripted this time, so the 2 offered comes from the import before.
    scripted.answerFile(folder.file(QStringLiteral("Snow.csv")));
    FROMCSV(conversion);
    EXPECT_EQ(scripted.choicesOffered.back(), 2);
    ASSERT_EQ(scripted.messages.size(), 1u);
    // The column counts the opening quote: quote 1, "Snow" 2 to 5, blank 6, snowman 7.
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("Line 2, column 7")))
        << qPrintable(scripted.messages[0].text);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Snow.VTL"))));
}

TEST(QtFileDialogChoice, TheDropDownShowsItsItemsAndGivesBackTheOneChosen)
{
    gui::QtPlatform desktop;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("List.csv"));
    writeBytes(existing, "\"\"\r\n");
    QStringList shown;
    QTimer user;
    user.setInterval(10);
    // Runs inside the dialog's own event loop and plays the user. Ticks that come before the
    // dialog and both its fields exist do nothing.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *choices =
            dialog ? dialog->findChild<QComboBox *>(QStringLiteral("choices")) : nullptr;
        // "fileNameEdit" is the name Qt's own, non-native file dialog gives its entry field.
        auto *name =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!choices || !name)
            return;
        // Stopped before the keys are sent, so a later tick cannot go through the steps a second
        // time.
        user.stop();
        for (int i = 0; i < choices->count(); ++i)
            shown << choices->itemText(i);
        choices->setFocus();
        // Down moves the choice from index 1, set below, to index 2, the value expected at the
        // end.
        QTest::keyClick(choices, Qt::Key_Down);
        name->setText(QStringLiteral("List.csv"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    user.start();
    FileDialogRequest request;
    request.title = QStringLiteral("Select File to Convert from .CSV");
    request.filter = QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*");
    request.mustExist = true;
    request.choiceLabel = QStringLiteral("Character set:");
    request.choices = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    // path and choice work both ways: they carry the starting values in and the user's answer out.
    QString path = existing;
    int choice = 1;
    ASSERT_TRUE(desktop.fileDialogWithChoice(request, path, choice));
    // shown is filled by the timer alone, so this also proves that the lambda found the drop-down.
    EXPECT_EQ(shown, request.choices);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("List.csv"));
}
