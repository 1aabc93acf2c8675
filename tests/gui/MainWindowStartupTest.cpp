/*
 * Covers the life of the main window from choosing a collection at start to leaving the program,
 * along with its File menu, layout, help items and printout items. A typical test writes a
 * collection and names it under CurrentFile/KestrumFile, calls `start()`, then compares the rows,
 * the caption, the settings and the records on disk. Answers for file dialogs are handed to
 * `scripted` before the command that asks for them. Where a test starts the window more than once,
 * it shuts down and releases the earlier one first.
 */
#include "MainWindowFixture.h"
#include "app/MainLayout.h"
#include "platform/store/StoreLocks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <functional>

#include <sys/stat.h>

using namespace vantrel;

namespace {

// Nine characters with the quotes, plus 31 spaces, make 40, so the file name in brackets starts at
// a fixed column.
const QString kCaptionStart = QStringLiteral("'Vantrel'") + QString(31, QLatin1Char(' '));

class StartupTest : public MainWindowFixture {};

// The scripted services, taking a look at the window behind each message box as it opens.
class LookingPlatform : public PlatformServices {
public:
    // Installs itself as the platform services on construction and puts the scripted ones back on
    // destruction. As a local of the test it is gone before `TearDown`, so the shutdown there
    // talks to the scripted services again.
    LookingPlatform(ScriptedPlatform &scripted, std::function<void()> look)
        : m_scripted(scripted), m_look(std::move(look))
    {
        setPlatform(this);
    }
    ~LookingPlatform() override { setPlatform(&m_scripted); }

    int message(const MessageRequest &request) override
    {
        // The look comes before the scripted answer, so it sees the window exactly as it stands
        // when the box is asked for.
        m_look();
        return m_scripted.message(request);
    }
    // From here on the calls are passed straight through; only message boxes trigger a look.
    bool fileDialog(const FileDialogRequest &request, QString &path) override
    {
        return m_scripted.fileDialog(request, path);
    }
    void play(Sound sound) override { m_scripted.play(sound); }
    void setHelpFile(const QString &name) override { m_scripted.setHelpFile(name); }
    void showHelp(HelpRequest request) override { m_scripted.showHelp(request); }
    bool openUrl(const QString &url) override { return m_scripted.openUrl(url); }
    void halt(int exitCode) override { m_scripted.halt(exitCode); }

private:
    ScriptedPlatform &m_scripted;
    std::function<void()> m_look;
};

TEST_F(StartupTest, FirstRunCreatesNewfileWithOnlyItsHeaderAndNamesItInTheSettings)
{
    // The folder is empty: no setting names a collection, and neither Example.vtl nor Newfile.vtl
    // exists.
    start();
    // No size was given to `start()`, so the window opens maximised.
    EXPECT_TRUE(window().isMaximized());
    EXPECT_EQ(window().windowTitle(), kCaptionStart + QStringLiteral(" (Newfile.vtl)"));
    EXPECT_EQ(window().windowTitle().indexOf(QStringLiteral(" (")), 40);
    EXPECT_TRUE(modalsShown.contains(QStringLiteral("P1$NEWFILE")));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(text(QStringLiteral("?TOTALENTRIES")), QStringLiteral("0"));
    EXPECT_EQ(scripted.helpFile, QStringLiteral("vantrel.hlp"));

    // Read while the program still has the collection open, which works because `records()` opens
    // it read-only and denies nothing to others.
    const auto held = records(folder.file(QStringLiteral("Newfile.vtl")));
    // One record is the header alone, with an empty title.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].first, QString());
    // By its full path, so a start from another folder finds it again.
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")),
              QFileInfo(folder.file(QStringLiteral("Newfile.vtl"))).absoluteFilePath());
}

TEST_F(StartupTest, ExampleCollectionIsOpenedWhenPresent)
{
    makeCollection(QStringLiteral("Example.vtl"),
                   {{QStringLiteral("Word"), QStringLiteral("Acme")}});
    start();
    // A collection found by its default name is shown by that bare name, while one named in the
    // settings is shown by its full path.
    EXPECT_EQ(window().windowTitle(), kCaptionStart + QStringLiteral(" (Example.vtl)"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Word (Acme)")});
    // The example takes the place of a new file, so none is made and the first-use notice stays
    // away.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Newfile.vtl"))));
    EXPECT_FALSE(modalsShown.contains(QStringLiteral("P1$NEWFILE")));
}

TEST_F(StartupTest, ExistingNewfileIsOpenedNeverReplaced)
{
    makeCollection(QStringLiteral("Newfile.vtl"), {{QStringLiteral("Kept"), QString()}});
    start();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Kept ()")});
    EXPECT_FALSE(modalsShown.contains(QStringLiteral("P1$NEWFILE")));
    // The header and the entry "Kept". A replaced file would hold just one record.
    EXPECT_EQ(records(folder.file(QStringLiteral("Newfile.vtl"))).size(), 2u);
}

TEST_F(StartupTest, NamedCollectionIsOpenedEvenWithAnExampleBeside)
{
    makeCollection(QStringLiteral("Example.vtl"), {{QStringLiteral("Example"), QString()}});
    const QString mine =
        makeCollection(QStringLiteral("mine.vtl"), {{QStringLiteral("Mine"), QString()}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), mine);
    start();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Mine ()")});
    EXPECT_EQ(window().windowTitle(),
              kCaptionStart + QStringLiteral(" (") + mine + QLatin1Char(')'));
}

// A collection that cannot be opened is reported by name with the store's error; the
// window stays usable and File > New still works.
TEST_F(StartupTest, CollectionThatCannotBeOpenedIsReportedAndTheWindowStaysUsable)
{
    // The folder "gone" does not exist, so this path fails before any file is reached. The second
    // case is a file that exists but holds plain text, so it fails on its contents.
    const QString missing = folder.file(QStringLiteral("gone/away.vtl"));
    QFile notACollection(folder.file(QStringLiteral("notes.vtl")));
    ASSERT_TRUE(notACollection.open(QIODevice::WriteOnly));
    notACollection.write("this is not a collection\n");
    notACollection.close();

    for (const QString &path : {missing, notACollection.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        // Drops the messages and answers of the previous round, so the message checked below
        // belongs to this path.
        scripted.reset();
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
        start();
        ASSERT_FALSE(scripted.messages.empty());
        EXPECT_TRUE(scripted.messages.back().text.contains(path));
        EXPECT_FALSE(main->isCollectionOpen());
        EXPECT_TRUE(rows().isEmpty());
        // The name that failed is not written back over the last good one.
        EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), path);

        // The list's commands find nothing to act on and do not fail.
        clickCheck(QStringLiteral("?LISTBYSTARS"));
        // A jump to C on an empty list must simply do nothing.
        clickLetter(3);

        const QString fresh = folder.file(QStringLiteral("fresh.vtl"));
        // The answer has to be waiting before the trigger, because the dialog is asked for and
        // answered inside that call.
        scripted.answerFile(fresh);
        trigger(QStringLiteral("?FILENEW"));
        EXPECT_TRUE(main->isCollectionOpen());
        EXPECT_EQ(records(fresh).size(), 1u);
        EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), fresh);
        // Closes the collection and frees the window before the next round starts another one.
        main->shutDown();
        main.reset();
        // Removed so that the second round again creates the file instead of meeting the one left
        // by the first.
        QFile::remove(fresh);
    }
}

// The box that says a collection could not be opened stands over the finished window: its
// captions written, its picture box laid out.
TEST_F(StartupTest, ACollectionThatCannotBeOpenedIsSaidOverTheFinishedWindow)
{
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"),
               folder.file(QStringLiteral("gone.vtl")));
    QStringList captionsSeen;
    QSize pictureSeen;
    // `looking` must exist before `start()`, since the message it waits for comes during the
    // start.
    LookingPlatform looking(scripted, [&] {
        // A label that is not there yet is skipped, not dereferenced. The list then comes out
        // shorter and the comparison with the final captions fails.
        for (int slot = 1; slot <= 18; ++slot)
            if (auto *label = window().controlAs<QLabel>(captionUseName(slot)))
                captionsSeen << label->text();
        pictureSeen = window().control(QStringLiteral("?IMAGE"))->size();
    });
    start();
    // Exactly one box also means one look: a second would have added another 18 captions to
    // `captionsSeen`.
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Open Vantrel File"));
    QStringList captions;
    for (int slot = 1; slot <= 18; ++slot)
        captions << window().controlAs<QLabel>(captionUseName(slot))->text();
    EXPECT_EQ(captions.size(), 18);
    // Without this check, labels that were blank both times would pass the comparison below.
    EXPECT_FALSE(captions.contains(QString()));
    EXPECT_EQ(captionsSeen, captions);
    // Two empty sizes would also be equal, so the picture box is first required to have a real
    // size.
    EXPECT_FALSE(pictureSeen.isEmpty());
    EXPECT_EQ(pictureSeen, window().control(QStringLiteral("?IMAGE"))->size());
}

// A first start in a folder where nothing can be made says so once, with the way on, and
// does not welcome the user to a collection that is not there.
TEST_F(StartupTest, AFirstStartWhereNoFileCanBeMadeSaysSoOnceAndOffersNewAndOpen)
{
    // The working folder taken away under the program: nothing can be made in it, even as root.
    const QString gone = folder.file(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(gone));
    // The order is make, enter, remove: the process keeps a working folder that no longer has a
    // name, in which no file can be created.
    ASSERT_TRUE(QDir::setCurrent(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    start();
    // Back in a real folder, so that the settings read below and the rest of the test have a valid
    // place to work in.
    QDir::setCurrent(folder.path());

    ASSERT_EQ(scripted.messages.size(), 1u) << scripted.messages.back().caption.toStdString();
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Create Vantrel File"));
    EXPECT_TRUE(
        scripted.messages[0].text.startsWith(QStringLiteral("No Vantrel file could be made in")))
        << scripted.messages[0].text.toStdString();
    EXPECT_TRUE(scripted.messages[0].text.contains(
        QStringLiteral("Choose New Vantrel File or Open Vantrel File in the File menu")));
    EXPECT_FALSE(modalsShown.contains(QStringLiteral("P1$NEWFILE")));
    EXPECT_FALSE(main->isCollectionOpen());
    // The failed file name must not be stored, or the next start would try to open a collection
    // that was not made.
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")),
              QStringLiteral("<missing>"));

    // The way on works: a new collection where one can be made.
    const QString fresh = folder.file(QStringLiteral("fresh.vtl"));
    scripted.answerFile(fresh);
    // The working folder is valid again and the answer is a full path, so this creation can
    // succeed where the first one could not.
    trigger(QStringLiteral("?FILENEW"));
    EXPECT_TRUE(main->isCollectionOpen());
    EXPECT_EQ(records(fresh).size(), 1u);
}

TEST_F(StartupTest, LoadRemovesSupersededAndUntitledRecordsAndNeverListsTheHeader)
{
    // Five records go in: a titled header, two marked as deleted, one with a supplier but no
    // title, and one live entry. The header has a title here to show that it is kept out of the
    // list by being the header, not by being untitled.
    const QString path = makeCollection(QStringLiteral("c.vtl"),
                                        {{QStringLiteral("Old"), QString(), QString(), 1},
                                         {QString(), QStringLiteral("Nobody")},
                                         {QStringLiteral("Live"), QStringLiteral("Acme")},
                                         {QStringLiteral("Gone"), QString(), QString(), 1}},
                                        true, QStringLiteral("Header With A Title"));
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Live (Acme)")});
    // The total counts listed entries, so the header is not in it.
    EXPECT_EQ(text(QStringLiteral("?TOTALENTRIES")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Live"));
    // The collection is closed first, so the records are read from a file the program has finished
    // with.
    main->shutDown();
    const auto held = records(path);
    // Header and live entry remain, in their old order; the two deleted records and the untitled
    // one are gone from the file, not just hidden.
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].first, QStringLiteral("Header With A Title"));
    EXPECT_EQ(held[1].first, QStringLiteral("Live"));
}

TEST_F(StartupTest, OnlyDeletedRecordsLoadAsAnEmptyList)
{
    const QString path =
        makeCollection(QStringLiteral("c.vtl"), {{QStringLiteral("A"), QString(), QString(), 1},
                                                 {QStringLiteral("B"), QString(), QString(), 1},
                                                 {QStringLiteral("C"), QString(), QString(), 1}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    EXPECT_TRUE(rows().isEmpty());
    main->shutDown();
    // With the three entries removed, the header is still kept, so the file remains a collection.
    EXPECT_EQ(records(path).size(), 1u);
}

TEST_F(StartupTest, SaveAsCopiesAndSwitchesLeavingTheOldFileAsItWas)
{
    const QString path =
        makeCollection(QStringLiteral("c.vtl"), {{QStringLiteral("One"), QString()}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    const QString copy = folder.file(QStringLiteral("copy.vtl"));
    scripted.answerFile(copy);
    trigger(QStringLiteral("?FILESAVEAS"));
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_EQ(scripted.fileDialogs[0].title, QStringLiteral("Save Vantrel File As ..."));
    EXPECT_EQ(scripted.fileDialogs[0].filter, QStringLiteral("Vantrel|*.vtl|ALL|*.*"));
    // The copy becomes the open collection, and the caption and the setting follow it, so the next
    // start opens the copy.
    EXPECT_EQ(main->collection().KESTRUMFILE, copy);
    EXPECT_TRUE(window().windowTitle().endsWith(QStringLiteral(" (") + copy + QLatin1Char(')')));
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), copy);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("One ()")});
    // Both files hold the header and one entry: the records were copied, not moved.
    EXPECT_EQ(records(path).size(), 2u);
    EXPECT_EQ(records(copy).size(), 2u);
}

TEST_F(StartupTest, FailedCopyKeepsTheCurrentCollection)
{
    const QString path =
        makeCollection(QStringLiteral("c.vtl"), {{QStringLiteral("One"), QString()}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    // The parent folders do not exist, so the copy cannot even be created.
    scripted.answerFile(folder.file(QStringLiteral("no/such/folder/copy.vtl")));
    trigger(QStringLiteral("?FILESAVEAS"));
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_EQ(scripted.messages.back().caption, QStringLiteral("Can't Copy Vantrel"));
    // The expected text is ten spaces, then the error's wording with its number in brackets.
    EXPECT_EQ(scripted.messages.back().text, QString(10, QLatin1Char(' ')) + "Path Not Found (3)");
    // The name changes only after a successful copy, so a failure leaves the old collection open
    // and listed.
    EXPECT_EQ(main->collection().KESTRUMFILE, path);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("One ()")});
}

// Save As onto a name that must never be replaced: the open collection's own lock (its
// replacement would let a second copy of the program write the collection), a FIFO, a link
// to another collection. Refused with the reason; nothing changes, the collection stays.
TEST_F(StartupTest, SaveAsRefusesTheLockAPipeOrALinkToAnotherCollection)
{
    const QString path =
        makeCollection(QStringLiteral("c.vtl"), {{QStringLiteral("One"), QString()}});
    const QString other =
        makeCollection(QStringLiteral("other.vtl"), {{QStringLiteral("Other"), QString()}});
    const QString pipe = folder.file(QStringLiteral("pipe.vtl"));
    // A FIFO has a name in the folder but no stored contents to replace.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder.file(QStringLiteral("link.vtl"));
    // The link's target is relative and resolves against the folder the link lies in, so it leads
    // to the collection `other`.
    ASSERT_TRUE(QFile::link(QStringLiteral("other.vtl"), link));
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start();
    // Taken before the attempts, so a write through the link would show up as a difference at the
    // end.
    const std::string otherBefore = readBytes(other);
    const struct {
        QString target;
        const char *says;
    } cases[] = {
        {path + QStringLiteral(".lock"), "is the lock file of the Vantrel collection"},
        {pipe, "not a regular file"},
        {link, "is a link to the Vantrel collection"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Cleared for each target, so the single message expected below is the one for this
        // target.
        scripted.messages.clear();
        scripted.answerFile(c.target);
        trigger(QStringLiteral("?FILESAVEAS"));
        ASSERT_EQ(scripted.messages.size(), 1u);
        EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Can't Copy Vantrel"));
        EXPECT_TRUE(scripted.messages[0].text.contains(QLatin1String(c.says)))
            << scripted.messages[0].text.toStdString();
        EXPECT_EQ(main->collection().KESTRUMFILE, path);
        EXPECT_EQ(rows(), QStringList{QStringLiteral("One ()")});
    }
    EXPECT_TRUE(store::isLockHeld(path + QStringLiteral(".lock"))) << "the lock still holds";
    // It exists and yet is not a regular file, so the pipe is still a pipe and was not replaced by
    // a copy.
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    // The link must survive as a link: a save that renamed a new file onto its name would leave
    // `other` untouched but destroy the link.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(other), otherBefore);
}

TEST_F(StartupTest, OpenAndCancelledDialogs)
{
    const QString first =
        makeCollection(QStringLiteral("first.vtl"), {{QStringLiteral("First"), QString()}});
    const QString second =
        makeCollection(QStringLiteral("second.vtl"), {{QStringLiteral("Second"), QString()}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), first);
    start();

    // An empty path stands for a dialog the user cancelled; the open collection and its rows must
    // stay as they were.
    scripted.answerFile(QString()); // cancelled
    trigger(QStringLiteral("?FILEOPEN"));
    EXPECT_EQ(main->collection().KESTRUMFILE, first);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("First ()")});

    scripted.answerFile(second);
    trigger(QStringLiteral("?FILEOPEN"));
    EXPECT_EQ(scripted.fileDialogs.back().title, QStringLiteral("Open a Different Vantrel File"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Second ()")});
    EXPECT_EQ(setting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")), second);
}

TEST_F(StartupTest, NewCollectionFromTheFileMenuHasOnlyItsHeaderAndNoNotice)
{
    const QString first =
        makeCollection(QStringLiteral("first.vtl"), {{QStringLiteral("First"), QString()}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), first);
    start();
    const QString made = folder.file(QStringLiteral("made.vtl"));
    scripted.answerFile(made);
    trigger(QStringLiteral("?FILENEW"));
    EXPECT_EQ(scripted.fileDialogs.back().title, QStringLiteral("Create a New Vantrel File"));
    EXPECT_TRUE(scripted.fileDialogs.back().save);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(records(made).size(), 1u);
    // The notice belongs to the first start, not to a file the user has just asked for.
    EXPECT_FALSE(modalsShown.contains(QStringLiteral("P1$NEWFILE")));
}

TEST_F(StartupTest, ExitAndClosingTheWindowEndTheRun)
{
    start();
    trigger(QStringLiteral("?FILEEXIT"));
    // Choosing Exit only sets the request; the collection is closed by `shutDown()`, which the
    // program's owner calls afterwards.
    EXPECT_TRUE(main->exitRequested());
    main->shutDown();
    EXPECT_FALSE(main->isCollectionOpen());
    main.reset();

    // A second window in the same folder, this time left through its own close button rather than
    // the menu. Both ways must end in the same request.
    start();
    window().close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->exitRequested());
    EXPECT_FALSE(window().isVisible());
}

// The large layout applies when the window is wider than 429 dialog units.
TEST_F(StartupTest, LargeScreenLayoutStartsAt430DialogUnits)
{
    // One unit below the limit: the controls keep their small layout, with the list at 185 by 192.
    start(QSize(429, 300));
    ASSERT_EQ(window().clientSize().width(), 429);
    EXPECT_EQ(window().position(QStringLiteral("?KESTRUMLIST")), QRect(9, 21, 185, 192));
    EXPECT_EQ(window().position(QStringLiteral("?IMAGE")).topLeft(), QPoint(0, 0));
    EXPECT_EQ(window().position(QStringLiteral("?A")).topLeft(), QPoint(9, 235));
    EXPECT_EQ(scripted.sounds.size(), 1u);
    main->shutDown();
    main.reset();

    // Forgets the first start's sound, so the two expected at the end both belong to this one.
    scripted.reset();
    start(QSize(430, 300));
    ASSERT_EQ(window().clientSize().width(), 430);
    EXPECT_EQ(window().position(QStringLiteral("?SHEET")), QRect(5, 5, 646, 386));
    EXPECT_EQ(window().position(QStringLiteral("?KESTRUMLIST")), QRect(14, 33, 287, 233));
    // In the large layout the letters start at 19 and step by 13 before scaling by 1.55: 19 * 1.55
    // = 29.45, which gives 29.
    EXPECT_EQ(window().position(QStringLiteral("?A")), QRect(29, 364, 13, 13));
    EXPECT_EQ(window().position(QStringLiteral("?Z")).x(), 533); // (19 + 13 * 25) * 1.55
    EXPECT_EQ(window().position(QStringLiteral("?NEW")).topLeft(), QPoint(317, 34));
    EXPECT_EQ(window().position(QStringLiteral("?SONGSWINDOW")).x(), 588); // 317 + 175 * 1.55
    EXPECT_EQ(window().position(QStringLiteral("?IMAGE")).topLeft(), QPoint(202, 271));
    EXPECT_EQ(window().position(QStringLiteral("?LISTBYSTARS")).topLeft(), QPoint(23, 279));
    EXPECT_EQ(window().position(QStringLiteral("?MOV:TITLE")), QRect(370, 98, 233, 19));
    EXPECT_EQ(window().position(QStringLiteral("?MOV:COPYDATE")), QRect(550, 228, 78, 19));
    EXPECT_EQ(window().position(QStringLiteral("?FC10")).topLeft(), QPoint(491, 231));
    EXPECT_EQ(scripted.sounds.size(), 2u); // once at start, once for the large layout
}

TEST_F(StartupTest, WindowHasEveryControlAndMenuItemByUseName)
{
    start();
    // The lookup goes by layout name and a failure prints that name, so one missing control is
    // identified without stopping the check of the others.
    for (const char *name :
         {"?SHEET",     "?KESTRUMLIST", "?LISTBYSTARS", "?TOTMOV",       "?TOTALENTRIES",
          "?PANELUSE",  "?IMAGE",       "?IMAGEBUTTON", "?ADDBUTTON",    "?NEW",
          "?DUPLICATE", "?DELETE",      "?SAVE",        "?UNDO",         "?FIND",
          "?COMMENT",   "?SONGSWINDOW", "?ADDPIC",      "?CASTPIC",      "?A",
          "?KA",        "?Z",           "?MOV:TITLE",   "?MOV:CATEGORY", "?MOV:LENDDATE",
          "?FC1",       "?FC18"})
        EXPECT_NE(window().control(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name :
         {"?FILENEW",           "?FILEOPEN",     "?FILESAVEAS",     "?CONVERTTOCSV",
          "?CONVERTFROMCSV",    "?FILEEXIT",     "?KESTRUMNEW",     "?KESTRUMDUPLICATE",
          "?KESTRUMDELETE",     "?KESTRUMSAVE",  "?KESTRUMUNDO",    "?KESTRUMFIND",
          "?GRAPHICVIEW",       "?GRAPHICNEW",   "?DISKETTE51961",  "?AVERY5160",
          "?FILEFOLDER5066",    "?CUSTOMREPORT", "?PRINTTITLELIST", "?JUSTVALUEREPORT",
          "?TITLEREVIEWREPORT", "?CUSTOMFIELDS", "?VANTREL",        "?BRIMWELLSOFTWARE",
          "?HELPABOUT"})
        EXPECT_NE(window().menuItem(QString::fromLatin1(name)), nullptr) << name;

    EXPECT_EQ(window().menuItem(QStringLiteral("?KESTRUMNEW"))->text(),
              QStringLiteral("&New\tCtrl N"));
    // The text after the tab is only what the menu displays, so the working key is checked
    // separately.
    EXPECT_EQ(window().menuItem(QStringLiteral("?KESTRUMNEW"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(window().control(QStringLiteral("?NEW"))->toolTip(),
              QStringLiteral("Add New Software"));
    EXPECT_EQ(text(QStringLiteral("?TOTMOV")), QStringLiteral("Total Titles:"));
    EXPECT_EQ(text(QStringLiteral("?LISTBYSTARS")), QStringLiteral("Sort by Supplier:"));
    // Undo is offered by a button and by a menu item, and both must be disabled while nothing has
    // been edited.
    EXPECT_TRUE(window().isDisabled(QStringLiteral("?UNDO")));
    EXPECT_TRUE(window().isDisabled(QStringLiteral("?KESTRUMUNDO")));
    // A new collection has no categories, so ALL is the only tab.
    EXPECT_EQ(tabs(), QStringList{QStringLiteral("ALL")});
}

TEST_F(StartupTest, EveryPrintoutIsOffered)
{
    // The collection is new and empty, so this also shows that the printouts stay enabled when
    // there are no entries.
    start();
    for (const char *name : {"?JUSTTITLEREPORT", "?JUSTVALUEREPORT", "?JUSTLENTDATEREPORT", "?CUSTOMREPORT",
                             "?PRINTTITLELIST", "?TITLEREPORT", "?TITLEREVIEWREPORT", "?DISKETTE51961",
                             "?DISKETTE51962", "?DISKETTE51963", "?AVERY5160", "?BUSINESSCARDS5371",
                             "?NOTECARD5315", "?RETURNADDRESS5167", "?FILEFOLDER5066"})
        EXPECT_TRUE(window().menuItem(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(StartupTest, HelpAndWebItemsGoToTheDesktopServices)
{
    start();
    trigger(QStringLiteral("?HELPCONTENTS"));
    trigger(QStringLiteral("?HELPSEARCH"));
    // The requests are compared in the order they were triggered, contents first and then search.
    EXPECT_EQ(scripted.helpShown,
              (std::vector<HelpRequest>{HelpRequest::Contents, HelpRequest::Search}));
    trigger(QStringLiteral("?VANTREL"));
    trigger(QStringLiteral("?BRIMWELLSOFTWARE"));
    ASSERT_EQ(scripted.urlsOpened.size(), 2u);
    // Two items wired to the same page would still open two addresses, so they are also required
    // to differ.
    EXPECT_NE(scripted.urlsOpened[0], scripted.urlsOpened[1]);
}

TEST_F(StartupTest, NotesButtonsOnAnEmptyCollectionAskForAnEntryFirst)
{
    start();
    // The start has already recorded the first-use notice; clearing the list leaves just what the
    // two buttons open.
    modalsShown.clear();
    trigger(QStringLiteral("?COMMENT"));
    trigger(QStringLiteral("?SONGSWINDOW"));
    // One notice for each button, so the first press does not silence the second. The fixture's
    // timer closes each, which lets `trigger()` return.
    EXPECT_EQ(modalsShown,
              (QStringList{QStringLiteral("P1$PRESSADD"), QStringLiteral("P1$PRESSADD")}));
}

} // namespace
