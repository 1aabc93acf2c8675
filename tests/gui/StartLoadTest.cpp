#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>

#include <functional>
#include <sqlite3.h>

using namespace vantrel;
using namespace std::chrono_literals;

// Start-up with the collection read on a thread of its own beside the splash, as a user's
// start does it. The splash closes at once here, and each record read takes a while, so the
// read outlasts the splash as a large collection's does.

namespace {

class StartLoadTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        BackgroundLoad::setRecordDelayForTesting(0us);
        MainWindowFixture::TearDown();
    }

    QString namedCollection()
    {
        const QString path = makeCollection(
            QStringLiteral("c.vtl"),
            {{QStringLiteral("Beta"), QStringLiteral("Acme"), QStringLiteral("Games")},
             {QStringLiteral("Old"), QString(), QString(), 1},
             {QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("Tools")}});
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
        return path;
    }

    void startBesideSplash(bool slow)
    {
        if (slow)
            BackgroundLoad::setRecordDelayForTesting(150ms);
        main = std::make_unique<MainWindow>();
        main->setSplashWait(false);
        main->setLoadBesideSplash(true);
        main->startUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    QProgressBar *progress()
    {
        return window().findChild<QProgressBar *>(QStringLiteral("?LOADPROGRESS"));
    }

    void openOther(const QString &path)
    {
        scripted.answerFile(path);
        trigger(QStringLiteral("?FILEOPEN"));
    }

    QString otherCollection()
    {
        return makeCollection(
            QStringLiteral("other.vtl"),
            {{QStringLiteral("Gamma"), QStringLiteral("Acme"), QStringLiteral("Games")},
             {QStringLiteral("Delta"), QString(), QStringLiteral("Art")}});
    }

    // The read goes on with its progress over the empty list, and nothing the user does
    // reaches the collection meanwhile.
    void expectProgressAndNoCommands()
    {
        ASSERT_TRUE(main->isStartLoading());
        QProgressBar *bar = progress();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(rows().isEmpty());
        auto *add = window().controlAs<QAbstractButton>(QStringLiteral("?NEW"));
        ASSERT_NE(add, nullptr);
        EXPECT_FALSE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::keyClick(window().control(QStringLiteral("?KESTRUMLIST")), Qt::Key_Insert);
        QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
        EXPECT_FALSE(window().menuBar()->isEnabled());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }, 5000));
    }

    // Closing the window stops the read at once and ends the run, the file closed.
    void closeDuringRead()
    {
        ASSERT_TRUE(main->isStartLoading());
        window().close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(main->isStartLoading());
        EXPECT_TRUE(main->exitRequested());
        EXPECT_FALSE(main->isCollectionOpen());
        main->shutDown();
    }

    // What the window shows once a read has ended, to set one way of reading beside another.
    struct Seen {
        QStringList rows, tabs, messages;
        bool open = false;
    };
    // The window the read on its own thread left is the one the window's own read leaves.
    static void expectSame(const Seen &withoutThread, const Seen &withThread)
    {
        EXPECT_EQ(withoutThread.rows, withThread.rows);
        EXPECT_EQ(withoutThread.tabs, withThread.tabs);
        EXPECT_EQ(withoutThread.messages, withThread.messages);
        EXPECT_EQ(withoutThread.open, withThread.open);
    }
    Seen seeWindow(bool messageTexts)
    {
        Seen s;
        s.rows = rows();
        s.tabs = tabs();
        for (const auto &m : scripted.messages)
            s.messages << (messageTexts ? m.caption + QLatin1Char('|') + m.text : m.caption);
        s.open = main->isCollectionOpen();
        return s;
    }

    bool waitForLoad()
    {
        return QTest::qWaitFor([this] { return !main->isStartLoading(); }, 20000);
    }
};

TEST_F(StartLoadTest, ASlowReadShowsItsProgressTakesNoCommandsAndThenShowsTheList)
{
    const QString path = namedCollection();
    startBesideSplash(true);
    expectProgressAndNoCommands();
    auto *add = window().controlAs<QAbstractButton>(QStringLiteral("?NEW"));

    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Alpha (Zeta)"), QStringLiteral("Beta (Acme)")}));
    EXPECT_EQ(tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Games"),
                                   QStringLiteral("Tools")}));
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Alpha"));
    EXPECT_EQ(text(QStringLiteral("?TOTALENTRIES")), QStringLiteral("2"));
    EXPECT_TRUE(window().menuBar()->isEnabled());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")),
              QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(scripted.messages.empty());

    // The window takes commands again: Add gives a new entry at the end of the list.
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows().size(), 3);
    main->shutDown();
    // The superseded record went in the read's purge; the pending add's is marked deleted.
    EXPECT_EQ(records(path).size(), 4u);
}

// Closing the window while the read goes on stops it at once: the file is closed as it was,
// the purge the read had begun taken back, and the run ends.
TEST_F(StartLoadTest, ClosingTheWindowDuringTheReadStopsItAndLeavesTheFileAsItWas)
{
    const QString path = namedCollection();
    startBesideSplash(true);
    closeDuringRead();
    EXPECT_EQ(records(path).size(), 4u); // the superseded record is still there
    EXPECT_TRUE(scripted.messages.empty());
}

// File > Open and Open Recent read the chosen collection as start-up does: the progress over
// the empty list, no command taken, then the list, the caption, the settings and the recent list.
TEST_F(StartLoadTest, OpeningAnotherCollectionReadsItBesideTheWindow)
{
    for (const bool recent : {false, true}) {
        SCOPED_TRACE(recent ? "Open Recent" : "File > Open");
        namedCollection();
        const QString other = otherCollection();
        start();
        if (recent) {
            // Opened once, then left for the first again: it is second in the recent list.
            scripted.answerFile(other);
            trigger(QStringLiteral("?FILEOPEN"));
            scripted.answerFile(folder.file(QStringLiteral("c.vtl")));
            trigger(QStringLiteral("?FILEOPEN"));
            auto *list = window().findChild<QMenu *>(QStringLiteral("?FILERECENT"));
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->actions().size(), 2);
            main->setLoadBesideSplash(true);
            BackgroundLoad::setRecordDelayForTesting(150ms);
            list->actions().at(1)->trigger();
            QCoreApplication::processEvents();
        } else {
            main->setLoadBesideSplash(true);
            BackgroundLoad::setRecordDelayForTesting(150ms);
            openOther(other);
        }
        expectProgressAndNoCommands();
        auto *add = window().controlAs<QAbstractButton>(QStringLiteral("?NEW"));

        ASSERT_TRUE(waitForLoad());
        EXPECT_EQ(progress(), nullptr);
        EXPECT_EQ(rows(),
                  (QStringList{QStringLiteral("Delta ()"), QStringLiteral("Gamma (Acme)")}));
        EXPECT_EQ(tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Art"),
                                       QStringLiteral("Games")}));
        EXPECT_TRUE(
            window().windowTitle().endsWith(QStringLiteral("(") + other + QStringLiteral(")")));
        EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")),
                  QFileInfo(other).absoluteFilePath());
        EXPECT_EQ(window().menuList(QStringLiteral("?FILERECENT")).value(0),
                  QStringLiteral("&1 ") + other);
        EXPECT_TRUE(window().menuBar()->isEnabled());
        EXPECT_TRUE(scripted.messages.empty());
        QTest::mouseClick(add, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(rows().size(), 3);
        main->shutDown();
        main.reset();
        BackgroundLoad::setRecordDelayForTesting(0us);
        QFile::remove(other);
        QFile::remove(folder.file(QStringLiteral("c.vtl")));
    }
}

// Closing the window while File > Open's read goes on stops it and ends the run.
TEST_F(StartLoadTest, ClosingTheWindowDuringAnOpensReadStopsIt)
{
    namedCollection();
    const QString other = otherCollection();
    const std::size_t before = records(other).size();
    start();
    main->setLoadBesideSplash(true);
    BackgroundLoad::setRecordDelayForTesting(150ms);
    openOther(other);
    closeDuringRead();
    EXPECT_EQ(records(other).size(), before);
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")),
              QFileInfo(folder.file(QStringLiteral("c.vtl"))).absoluteFilePath());
    EXPECT_TRUE(scripted.messages.empty());
}

// The first page of an index overwritten: only the open's check of every page sees it.
void damageTitleIndex(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'entry_titlekeykey'",
                       -1, &stmt, nullptr);
    const int page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_GT(page, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(static_cast<qint64>(page - 1) * 4096);
    f.write(QByteArray(8, '\xFF'));
}

// A read that ends before the splash closes, a file the read cannot open as it stands, and
// one whose damage the open's page check finds beside the read: each start ends as the start
// without the thread ends it (the damaged keys asked about and rebuilt, the entries listed).
TEST_F(StartLoadTest, EveryStartEndsAsTheStartWithoutTheThreadDoes)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> damage; // none: the file is missing
        bool opens;
    };
    const std::vector<Case> cases = {
        {"sound", [](const QString &) {}, true},
        {"missing", nullptr, false},
        {"index pages damaged", damageTitleIndex, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen[2];
        for (const bool beside : {false, true}) {
            // Each start reads the file as it was made.
            const QString path = namedCollection();
            if (c.damage)
                c.damage(path);
            else
                ASSERT_TRUE(QFile::remove(path));
            scripted.reset();
            if (beside) {
                startBesideSplash(false);
                ASSERT_TRUE(waitForLoad());
            } else {
                start();
            }
            seen[beside ? 1 : 0] = seeWindow(false);
            main->shutDown();
            main.reset();
            QFile::remove(path);
        }
        expectSame(seen[0], seen[1]);
        EXPECT_EQ(seen[1].open, c.opens);
        EXPECT_EQ(seen[1].rows.size(), c.opens ? 2 : 0);
    }
}

// A file File > Open cannot read as it stands (damaged pages, held by another copy, gone)
// gives the messages and the window the open on the window's own thread gives.
TEST_F(StartLoadTest, AFileOpenThatFailsEndsAsTheOpenWithoutTheThreadDoes)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> damage;
        bool opens;
    };
    std::unique_ptr<QLockFile> held;
    const std::vector<Case> cases = {
        {"index pages damaged", damageTitleIndex, true},
        {"locked",
         [&held](const QString &path) {
             held = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
             ASSERT_TRUE(held->tryLock(0));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen[2];
        for (const bool beside : {false, true}) {
            namedCollection();
            const QString other = otherCollection();
            start();
            main->setLoadBesideSplash(beside);
            c.damage(other);
            scripted.reset();
            openOther(other);
            ASSERT_TRUE(waitForLoad());
            seen[beside ? 1 : 0] = seeWindow(true);
            main->shutDown();
            main.reset();
            held.reset();
            QFile::remove(other);
        }
        expectSame(seen[0], seen[1]);
        EXPECT_EQ(seen[1].open, c.opens);
    }
}

} // namespace
