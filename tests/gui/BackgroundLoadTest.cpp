#include "EditingFixture.h"
#include "MainWindowFixture.h"
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vantrel;
using namespace std::chrono_literals;

// The collection read on a thread of its own beside the window, as a user's run does it: at
// start-up beside the splash, on File > Open and Open Recent, and after a printout. The splash
// closes at once here, and each record read takes a while, so the read outlasts the splash as
// a large collection's does.

namespace {

// What every read beside the window shows, over the fixture `Base`.
template <class Base> class ReadBesideWindowChecks : public Base {
protected:
    void TearDown() override
    {
        BackgroundLoad::setRecordDelayForTesting(0us);
        Base::TearDown();
    }

    QProgressBar *progress()
    {
        return this->window().template findChild<QProgressBar *>(QStringLiteral("?LOADPROGRESS"));
    }

    // The read goes on with its progress over the empty list, and nothing the user does
    // reaches the collection meanwhile.
    void expectProgressAndNoCommands()
    {
        ASSERT_TRUE(this->main->isLoadingInBackground());
        QProgressBar *bar = progress();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(this->rows().isEmpty());
        auto *add = this->window().template controlAs<QAbstractButton>(QStringLiteral("?NEW"));
        ASSERT_NE(add, nullptr);
        EXPECT_FALSE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::keyClick(this->window().control(QStringLiteral("?KESTRUMLIST")), Qt::Key_Insert);
        QTest::keyClick(&this->window(), Qt::Key_F, Qt::AltModifier);
        EXPECT_FALSE(this->window().menuBar()->isEnabled());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(this->rows().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }, 5000));
    }

    // Closing the window stops the read at once and ends the run, the file closed.
    void closeDuringRead()
    {
        ASSERT_TRUE(this->main->isLoadingInBackground());
        this->window().close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(this->main->isLoadingInBackground());
        EXPECT_TRUE(this->main->exitRequested());
        EXPECT_FALSE(this->main->isCollectionOpen());
        this->main->shutDown();
    }

    bool waitForLoad()
    {
        return QTest::qWaitFor([this] { return !this->main->isLoadingInBackground(); }, 20000);
    }
};

class BackgroundLoadTest : public ReadBesideWindowChecks<MainWindowFixture> {
protected:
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
        main->setLoadInBackground(true);
        main->startUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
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
};

TEST_F(BackgroundLoadTest, ASlowReadShowsItsProgressTakesNoCommandsAndThenShowsTheList)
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
TEST_F(BackgroundLoadTest, ClosingTheWindowDuringTheReadStopsItAndLeavesTheFileAsItWas)
{
    const QString path = namedCollection();
    startBesideSplash(true);
    closeDuringRead();
    EXPECT_EQ(records(path).size(), 4u); // the superseded record is still there
    EXPECT_TRUE(scripted.messages.empty());
}

// File > Open and Open Recent read the chosen collection as start-up does: the progress over
// the empty list, no command taken, then the list, the caption, the settings and the recent list.
TEST_F(BackgroundLoadTest, OpeningAnotherCollectionReadsItBesideTheWindow)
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
            main->setLoadInBackground(true);
            BackgroundLoad::setRecordDelayForTesting(150ms);
            list->actions().at(1)->trigger();
            QCoreApplication::processEvents();
        } else {
            main->setLoadInBackground(true);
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
TEST_F(BackgroundLoadTest, ClosingTheWindowDuringAnOpensReadStopsIt)
{
    namedCollection();
    const QString other = otherCollection();
    const std::size_t before = records(other).size();
    start();
    main->setLoadInBackground(true);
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
TEST_F(BackgroundLoadTest, EveryStartEndsAsTheStartWithoutTheThreadDoes)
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
TEST_F(BackgroundLoadTest, AFileOpenThatFailsEndsAsTheOpenWithoutTheThreadDoes)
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
            main->setLoadInBackground(beside);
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

// After a printout the collection is read again beside the window: the report's preview
// first, then the read with its progress and no commands taken, then the list, the shown
// entry and what was typed, as the reload on the window's own thread leaves them.
class ReloadAfterPrintoutTest : public ReadBesideWindowChecks<vantrel::testing::MainWindowTest> {
protected:
    void openCollection(bool beside)
    {
        open(vantrel::testing::threeEntries());
        setAutoCloseModals(false);
        main->setLoadInBackground(beside);
    }

    // The printout of the Reports menu item through its page range to the preview, left
    // with Exit.
    void printThroughPreview(const char *item)
    {
        ModalScript script;
        script.on(QStringLiteral("PRINTPAGES"), [](QWidget *w) { click(w, "?OK"); });
        script.onAny(
            [](QWidget *w) {
                return w->objectName() == QLatin1String("REPORTPREVIEW") &&
                       w->findChild<QAction *>(QStringLiteral("?EXIT"));
            },
            [this](QWidget *w) {
                m_readDuringPreview = main->isLoadingInBackground();
                w->findChild<QAction *>(QStringLiteral("?EXIT"))->trigger();
            });
        trigger(QString::fromLatin1(item));
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 10000));
    }

    // An entry being changed: "Word (Acme)" with a new place, or a new entry with a title.
    void startTyping(bool newEntry)
    {
        if (newEntry) {
            press(vantrel::testing::kAdd);
            type(Field::TITLE, QStringLiteral("Draft"));
        } else {
            clickRow("Word (Acme)");
            type(Field::LOCATION, QStringLiteral("Attic"));
        }
    }

    // What the window shows once the reload has ended, and what the file holds.
    struct Seen {
        std::vector<std::string> rows, tabs;
        std::string tab, selected, title, location;
        bool pendingAdd = false, saveOffered = false;
        QStringList messages;
        std::vector<std::pair<std::string, int>> records;
    };
    Seen seeWindow()
    {
        Seen s;
        s.rows = listRows();
        s.tabs = sheetTabs();
        s.tab = selectedTab();
        s.selected = selectedText();
        s.title = shown(Field::TITLE);
        s.location = shown(Field::LOCATION);
        s.pendingAdd = main->collection().pendingAdd() != 0;
        s.saveOffered = enabled(vantrel::testing::kSave);
        for (const auto &m : scripted.messages)
            s.messages << m.caption;
        for (const EntryRecord &r : records())
            s.records.emplace_back(std::string(r.text(Field::TITLE)) + "|" +
                                       std::string(r.text(Field::LOCATION)),
                                   r.byteValue(Field::DELETED));
        return s;
    }
    static void expectSame(const Seen &withoutThread, const Seen &withThread)
    {
        EXPECT_EQ(withoutThread.rows, withThread.rows);
        EXPECT_EQ(withoutThread.tabs, withThread.tabs);
        EXPECT_EQ(withoutThread.tab, withThread.tab);
        EXPECT_EQ(withoutThread.selected, withThread.selected);
        EXPECT_EQ(withoutThread.title, withThread.title);
        EXPECT_EQ(withoutThread.location, withThread.location);
        EXPECT_EQ(withoutThread.pendingAdd, withThread.pendingAdd);
        EXPECT_EQ(withoutThread.saveOffered, withThread.saveOffered);
        EXPECT_EQ(withoutThread.messages, withThread.messages);
        EXPECT_EQ(withoutThread.records, withThread.records);
    }

    void closeWindow()
    {
        main->shutDown();
        main.reset();
        BackgroundLoad::setRecordDelayForTesting(0us);
    }

    bool m_readDuringPreview = true;
};

TEST_F(ReloadAfterPrintoutTest, TheReloadShowsItsProgressThenTheListAndWhatWasTyped)
{
    for (const bool newEntry : {false, true}) {
        SCOPED_TRACE(newEntry ? "a new entry being typed" : "an entry being changed");
        Seen seen[2], saved[2];
        for (const bool beside : {false, true}) {
            SCOPED_TRACE(beside ? "read beside the window" : "read on the window's thread");
            openCollection(beside);
            startTyping(newEntry);
            if (beside)
                BackgroundLoad::setRecordDelayForTesting(150ms);
            m_readDuringPreview = true;
            printThroughPreview("?JUSTTITLEREPORT");
            EXPECT_FALSE(m_readDuringPreview); // the preview came first
            if (beside) {
                expectProgressAndNoCommands();
                // The form takes no typing meanwhile.
                EXPECT_FALSE(edit(Field::LOCATION)->isEnabled());
                ASSERT_TRUE(waitForLoad());
                EXPECT_EQ(progress(), nullptr);
                EXPECT_TRUE(window().menuBar()->isEnabled());
            }
            seen[beside] = seeWindow();
            // What was typed is saved when the user saves it, as before the printout.
            press(vantrel::testing::kSave);
            saved[beside] = seeWindow();
            closeWindow();
        }
        expectSame(seen[0], seen[1]);
        expectSame(saved[0], saved[1]);
        const Seen &after = seen[1];
        EXPECT_TRUE(after.messages.isEmpty());
        EXPECT_EQ(after.tab, "ALL");
        EXPECT_TRUE(after.saveOffered);
        if (newEntry) {
            EXPECT_EQ(after.title, "Draft");
            EXPECT_TRUE(after.pendingAdd);
        } else {
            EXPECT_EQ(after.selected, "Word (Acme)");
            EXPECT_EQ(after.location, "Attic");
        }
        // Nothing was saved on the way; Save kept it.
        const std::string kept = newEntry ? "Draft|" : "Word|Attic";
        EXPECT_EQ(std::count(after.records.begin(), after.records.end(),
                             std::pair<std::string, int>(kept, 0)),
                  0);
        EXPECT_EQ(std::count(saved[1].records.begin(), saved[1].records.end(),
                             std::pair<std::string, int>(kept, 0)),
                  1);
    }
}

// Closing the window while the reload goes on stops it and ends the run: every saved entry
// is in the file as it was, the purge the read had begun taken back.
TEST_F(ReloadAfterPrintoutTest, ClosingTheWindowDuringTheReloadStopsItAndKeepsEverySavedEntry)
{
    openCollection(true);
    startTyping(false);
    press(vantrel::testing::kSave);
    const std::vector<EntryRecord> before = records();
    BackgroundLoad::setRecordDelayForTesting(150ms);
    printThroughPreview("?JUSTTITLEREPORT");
    closeDuringRead();
    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].text(Field::TITLE), before[i].text(Field::TITLE));
        EXPECT_EQ(after[i].text(Field::LOCATION), before[i].text(Field::LOCATION));
        EXPECT_EQ(after[i].byteValue(Field::DELETED), before[i].byteValue(Field::DELETED));
    }
    EXPECT_TRUE(scripted.messages.empty());
}

// Closing the window while the reload is to bring back typing asks about it, as any close
// does: No stops the read and ends the run, the file as it was; Cancel keeps the window and
// the read goes on to the list and the typing; Yes lets the read end, saves the typing and
// ends the run.
TEST_F(ReloadAfterPrintoutTest, ClosingTheWindowDuringTheReloadAsksAboutWhatWasTyped)
{
    struct Case {
        const char *name;
        int answer;
        bool ends, saved;
    };
    for (const Case &c :
         {Case{"No", Button::No, true, false}, Case{"Cancel", Button::Cancel, false, false},
          Case{"Yes", Button::Yes, true, true}}) {
        SCOPED_TRACE(c.name);
        openCollection(true);
        startTyping(false);
        const std::size_t before = records().size();
        BackgroundLoad::setRecordDelayForTesting(150ms);
        printThroughPreview("?JUSTTITLEREPORT");
        ASSERT_TRUE(main->isLoadingInBackground());
        scripted.answerMessage(c.answer);
        window().close();
        QCoreApplication::processEvents();
        ASSERT_EQ(scripted.messages.size(), 1u);
        EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Update Cancelled"));
        // No stops the read at once; otherwise it goes on, its progress shown.
        EXPECT_EQ(main->isLoadingInBackground(), c.answer != Button::No);
        ASSERT_TRUE(waitForLoad());
        EXPECT_EQ(main->exitRequested(), c.ends);
        EXPECT_EQ(window().isVisible(), !c.ends);
        if (!c.ends) {
            EXPECT_EQ(selectedText(), "Word (Acme)");
            EXPECT_EQ(shown(Field::LOCATION), "Attic");
        }
        main->shutDown();
        std::size_t savedVersions = 0;
        for (const EntryRecord &r : records())
            savedVersions += r.text(Field::LOCATION) == "Attic" && r.byteValue(Field::DELETED) == 0;
        EXPECT_EQ(savedVersions, c.saved ? 1u : 0u);
        if (c.answer == Button::No)
            EXPECT_EQ(records().size(), before); // the purge the read began taken back
        closeWindow();
        scripted.reset();
    }
}

// A small collection is read before a progress bar would be worth showing: File > Open and
// the reload after a printout neither grey the window nor show the bar.
TEST_F(ReloadAfterPrintoutTest, ASmallCollectionShowsNoProgress)
{
    struct Watch : QObject {
        QMenuBar *menus = nullptr;
        bool flashed = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show &&
                watched->objectName() == QLatin1String("?LOADPROGRESS"))
                flashed = true;
            if (event->type() == QEvent::EnabledChange && watched == menus)
                flashed = true;
            return false;
        }
    };
    for (const bool printout : {false, true}) {
        SCOPED_TRACE(printout ? "after a printout" : "File > Open");
        openCollection(true);
        Watch watch;
        watch.menus = window().menuBar();
        QApplication::instance()->installEventFilter(&watch);
        if (printout) {
            printThroughPreview("?JUSTTITLEREPORT");
        } else {
            scripted.answerFile(path());
            trigger(QStringLiteral("?FILEOPEN"));
        }
        QApplication::instance()->removeEventFilter(&watch);
        EXPECT_FALSE(main->isLoadingInBackground());
        EXPECT_FALSE(watch.flashed);
        EXPECT_EQ(listRows().size(), 3u);
        closeWindow();
    }
}

} // namespace
