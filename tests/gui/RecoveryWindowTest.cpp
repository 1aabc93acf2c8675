// The main window getting back into a collection that a crash or another tool left
// behind: locks left over, a lock a running copy holds, keys to rebuild, a pipe.

#include "MainWindowFixture.h"
#include "app/MainLayout.h"
#include "platform/store/SettingsFile.h"
#include "platform/store/StoreSchema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace vantrel;

namespace {

class RecoveryWindowTest : public MainWindowFixture {
protected:
    QString collection;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        collection =
            makeCollection(QStringLiteral("Mine.vtl"), {{QStringLiteral("Alpha"), QString()},
                                                        {QStringLiteral("Beta"), QString()}});
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), collection);
    }

    void writeLock(const QByteArray &text, int ageSeconds)
    {
        QFile lock(collection + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(text);
        lock.flush(); // the time set below is the last change
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
        lock.close();
    }

    const QStringList kListed{QStringLiteral("Alpha ()"), QStringLiteral("Beta ()")};
};

// A lock that cannot be verified and is older than the recovery time (a crash while the
// lock was being written, a collection carried over from another machine) is taken over.
TEST_F(RecoveryWindowTest, StartUpTakesOverALockThatCannotBeVerified)
{
    for (const QByteArray &text :
         {QByteArray(), QByteArray("4242\nvantrel\nanother-machine.example\n")}) {
        SCOPED_TRACE(text.toStdString());
        writeLock(text, 60);
        start();
        EXPECT_TRUE(scripted.messages.empty()) << scripted.messages.front().text.toStdString();
        EXPECT_TRUE(main->isCollectionOpen());
        EXPECT_EQ(rows(), kListed);
        main->shutDown();
        main.reset();
    }
}

// A live copy of the program keeps the collection: the box says which lock file, host and
// process, so the user can find that copy; the window stays usable.
TEST_F(RecoveryWindowTest, OpeningACollectionALiveCopyHoldsNamesTheLockItsHostAndProcess)
{
    const QString other =
        makeCollection(QStringLiteral("Other.vtl"), {{QStringLiteral("Gamma"), QString()}});
    start();
    ASSERT_EQ(rows(), kListed);
    QLockFile held(other + QStringLiteral(".lock")); // as the other running copy holds it
    ASSERT_TRUE(held.tryLock(0));

    scripted.answerFile(other);
    trigger(QStringLiteral("?FILEOPEN"));
    ASSERT_EQ(scripted.messages.size(), 1u);
    const QString text = scripted.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("File Is Already Locked"))) << text.toStdString();
    EXPECT_TRUE(text.contains(other + QStringLiteral(".lock"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QSysInfo::machineHostName())) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(QCoreApplication::applicationPid())))
        << text.toStdString();
    EXPECT_EQ(scripted.haltCount, 0);
    EXPECT_FALSE(main->isCollectionOpen());
}

void dropTitleKey(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    store::configureConnection(db);
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX entry_titlekeykey", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A missing key: the window asks whether to rebuild it; Yes rebuilds and lists the
// entries, No ends the program as the question says.
TEST_F(RecoveryWindowTest, KeysToRebuildAreRebuiltWhenTheUserSaysYes)
{
    dropTitleKey(collection);
    scripted.answerMessage(Button::Yes);
    start();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Invalid Key"));
    EXPECT_EQ(scripted.messages[0].text,
              collection +
                  QStringLiteral(" key file is invalid.  Do you want to rebuild the key?"));
    EXPECT_EQ(rows(), kListed);
    EXPECT_TRUE(main->isCollectionOpen());
    EXPECT_EQ(scripted.haltCount, 0);
    main->shutDown();
    main.reset();

    // Rebuilt for good: the next start asks nothing.
    scripted.reset();
    start();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(rows(), kListed);
}

TEST_F(RecoveryWindowTest, KeysToRebuildEndTheProgramWhenTheUserSaysNo)
{
    dropTitleKey(collection);
    scripted.answerMessage(Button::No);
    start();
    ASSERT_EQ(scripted.messages.size(), 2u);
    EXPECT_EQ(scripted.messages[1].caption, QStringLiteral("Halt"));
    EXPECT_EQ(scripted.messages[1].text, QStringLiteral("Invalid Key!"));
    EXPECT_EQ(scripted.haltCount, 1);
}

// `vantrel Mine.vtl` (a double click) on a collection whose keys need rebuilding asks as
// File > Open does: Yes rebuilds and opens it, No ends the program; never a refusal and a
// fall back to the collection used last.
TEST_F(RecoveryWindowTest, StartingByNameTakesTheRepairsOfFileOpen)
{
    const QString last =
        makeCollection(QStringLiteral("Last.vtl"), {{QStringLiteral("Last one"), QString()}});
    auto startWith = [this](const QString &path) {
        main = std::make_unique<MainWindow>();
        main->setSplashWait(false);
        main->setStartCollection(path);
        main->startUp();
        QCoreApplication::processEvents();
    };
    struct Case {
        int answer;
        int halts;
    };
    for (const Case c : {Case{Button::Yes, 0}, Case{Button::No, 1}}) {
        SCOPED_TRACE(c.answer);
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), last);
        dropTitleKey(collection);
        scripted.reset();
        scripted.answerMessage(c.answer);
        startWith(collection);
        ASSERT_FALSE(scripted.messages.empty());
        EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Invalid Key"));
        EXPECT_EQ(scripted.haltCount, c.halts);
        if (c.answer == Button::Yes) {
            EXPECT_EQ(scripted.messages.size(), 1u);
            EXPECT_EQ(rows(), kListed);
            EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")),
                      collection);
        } else {
            EXPECT_EQ(scripted.messages.back().text, QStringLiteral("Invalid Key!"));
            EXPECT_NE(rows(), QStringList{QStringLiteral("Last one ()")});
        }
        main->shutDown();
        main.reset();
    }
}

// A settings file that is none (a pipe would block the open for good, a link to an endless
// device would fill the memory) is said once and left as it is; the window starts.
TEST_F(RecoveryWindowTest, ASettingsFileThatIsNoneIsSaidOnceAndLeftAlone)
{
    const QString settings = settingsFilePath(QStringLiteral("Vantrel.ini"));
    struct Case {
        const char *name;
        std::function<bool()> make;
    };
    const std::vector<Case> cases = {
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(settings).constData(), 0600) == 0; }},
        {"link to a device", [&] { return QFile::link(QStringLiteral("/dev/zero"), settings); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settings);
        ASSERT_TRUE(c.make());
        scripted.reset();
        start();
        std::vector<MessageRequest> said;
        for (const MessageRequest &m : scripted.messages)
            if (m.caption == QStringLiteral("Settings Not Read"))
                said.push_back(m);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].text.contains(settings)) << said[0].text.toStdString();
        EXPECT_TRUE(said[0].text.contains(QStringLiteral("not a regular file")));
        EXPECT_EQ(text(captionUseName(3)), QStringLiteral("Supplier:"));
        main->shutDown();
        main.reset();
        const QFileInfo after(settings);
        EXPECT_FALSE(after.isFile() && !after.isSymLink()) << "the settings file was replaced";
    }
}

// A pipe chosen as a collection is refused at once instead of hanging the window, in
// File > Open and in the conversion to CSV.
TEST_F(RecoveryWindowTest, APipeIsRefusedWithoutHanging)
{
    const QString pipe = folder.file(QStringLiteral("pipe.vtl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    start();
    scripted.answerFile(pipe);
    trigger(QStringLiteral("?FILEOPEN"));
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("not a regular file")))
        << scripted.messages[0].text.toStdString();

    scripted.reset();
    scripted.answerFile(pipe);
    trigger(QStringLiteral("?CONVERTTOCSV"));
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_TRUE(scripted.messages.back().text.contains(QStringLiteral("not a regular file")))
        << scripted.messages.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("pipe.CSV"))));
}

} // namespace
