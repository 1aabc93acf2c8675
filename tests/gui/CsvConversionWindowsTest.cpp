/*
 * Runs the two conversions, TOCSV from a collection to CSV and FROMCSV back, on real files in a
 * temporary folder. A scripted platform stands in for the user: answers are queued before the
 * call, because each conversion runs to its end inside it, and the dialogs, messages and sounds it
 * caused are checked afterwards. The conversions take their starting name from the shared state
 * and leave the chosen source and derived target there. The progress window is sampled from
 * outside, through the application's top-level widgets.
 */
#include "data/gui/CsvConversionWindows.h"

#include "data/services/CsvFormat.h"
#include "platform/gui/Window.h"
#include "platform/store/RecordStore.h"
#include "support/CollectionFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// What the progress window showed each time a record's sound played.
struct ProgressSeen {
    // Stays null when no progress window is found, which is how a test can tell that the window
    // has gone.
    QString caption;
    bool visible = false;
    QString prompt;
    QString counter;
    bool modal = false;
    QSize size; // dialog units
};

// Playing a sound is the hook for sampling: the export sounds once per record while its window is
// up, so each sound yields one entry in seen, at the same index as in the recorded sounds.
class WatchingPlatform : public ScriptedPlatform {
public:
    std::vector<ProgressSeen> seen;

    void play(Sound sound) override
    {
        ScriptedPlatform::play(sound);
        seen.push_back(look());
    }

    // Static, so that a timer callback can take a sample without a platform object. The window is
    // found by its object name, and a default ProgressSeen comes back when there is none.
    static ProgressSeen look()
    {
        ProgressSeen s;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<gui::Window *>(w);
            if (!window || window->objectName() != QLatin1String("CONVERTPROGRESS"))
                continue;
            s.caption = window->windowTitle();
            s.visible = window->isVisible();
            s.modal = window->windowModality() == Qt::ApplicationModal;
            s.size = window->clientSize();
            s.prompt = window->text(QStringLiteral("?CONVERTPROMPT"));
            s.counter = window->text(QStringLiteral("?RECORDCOUNT"));
        }
        return s;
    }
};

// The collection holds one record more than the titles asked for: 3 entries export as 4 CSV lines,
// and 1 entry gives a record count of 2.
void makeCollection(const QString &path, int entries)
{
    vantrel::testing::writeTitles(path, vantrel::testing::numberedTitles("Entry ", entries));
}

// Gives -1 when the file cannot be opened, which no expected count can match. The buffer is
// declared before the RecordFile that uses it, so it is destroyed after it.
std::int64_t countRecords(const QString &path)
{
    EntryRecord buffer;
    RecordFile file(buffer);
    file.setPath(path);
    if (file.open(kOpenReadOnlyDenyNone) != 0)
        return -1;
    return file.recordCount();
}

class CsvConversionWindows : public ::testing::Test {
protected:
    // No file of this name is made; it is only a recognisable start value, by which the cancel
    // test sees that the state was left alone.
    CsvConversionWindows() { state.SOURCENAME = folder.file("start.vtl"); }

    TestFolder folder;
    WatchingPlatform platform;
    CsvConversionState state;
};

} // namespace

TEST_F(CsvConversionWindows, ExportAsksForTheFileAndCountsEveryRecordWithASound)
{
    makeCollection(folder.file("List.vtl"), 3);
    platform.answerFile(folder.file("List.vtl"));
    TOCSV(state);

    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const FileDialogRequest &dialog = platform.fileDialogs[0];
    EXPECT_EQ(dialog.title, "Select File to Convert to .CSV");
    EXPECT_EQ(dialog.filter, "Vantrel|*.VTL|ALL|*.*");
    EXPECT_TRUE(dialog.mustExist);
    EXPECT_FALSE(dialog.save);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(state.SOURCENAME, folder.file("List.vtl"));
    EXPECT_EQ(state.TARGETNAME, folder.file("List.CSV"));
    // Three titles and the extra record make four lines, and likewise four sounds and four samples
    // below.
    EXPECT_EQ(csv::parseAll(readBytes(folder.file("List.CSV"))).size(), 4u);

    ASSERT_EQ(platform.sounds.size(), 4u);
    for (Sound s : platform.sounds)
        EXPECT_EQ(s, Sound::Exclamation);
    ASSERT_EQ(platform.seen.size(), 4u);
    for (std::size_t i = 0; i < platform.seen.size(); ++i) {
        const ProgressSeen &s = platform.seen[i];
        EXPECT_EQ(s.caption, "Converting File");
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(s.prompt, "Converting Record #:");
        // The samples read 0, 1, 2, 3: the sound comes before the counter moves on, so the last
        // record is heard while 3 is still shown.
        EXPECT_EQ(s.counter, QString::number(i)) << "records written before this one";
        EXPECT_TRUE(s.modal);
        EXPECT_EQ(s.size, QSize(107, 33));
    }
    EXPECT_EQ(WatchingPlatform::look().caption, QString()) << "the window is closed afterwards";
}

TEST_F(CsvConversionWindows, CancelledDialogDoesNothing)
{
    // With no answer queued, the file dialog counts as cancelled.
    TOCSV(state);
    FROMCSV(state);
    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_EQ(platform.fileDialogs[1].title, "Select File to Convert from .CSV");
    EXPECT_EQ(platform.fileDialogs[1].filter, "Comma-Delimited|*.CSV|ALL|*.*");
    EXPECT_TRUE(platform.fileDialogs[1].mustExist);
    EXPECT_EQ(state.SOURCENAME, folder.file("start.vtl")) << "the dialog's start is kept";
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.sounds.empty());
}

TEST_F(CsvConversionWindows, AnExistingTargetIsReplacedOnlyOnYes)
{
    makeCollection(folder.file("List.vtl"), 1);
    writeBytes(folder.file("List.CSV"), "precious");

    platform.answerFile(folder.file("List.vtl"));
    // No comes first, while the old bytes are still there to compare; the same export is then
    // repeated with Yes. The recorded messages add up over both runs, hence 1 and then 2.
    platform.answerMessage(Button::No);
    TOCSV(state);
    ASSERT_EQ(platform.messages.size(), 1u);
    const MessageRequest &ask = platform.messages[0];
    EXPECT_TRUE(ask.text.contains(folder.file("List.CSV")));
    EXPECT_EQ(ask.buttons, Button::Yes | Button::No);
    EXPECT_EQ(ask.defaultButton, Button::No);
    EXPECT_EQ(readBytes(folder.file("List.CSV")), "precious");
    EXPECT_TRUE(platform.sounds.empty());

    platform.answerFile(folder.file("List.vtl"));
    platform.answerMessage(Button::Yes);
    TOCSV(state);
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(csv::parseAll(readBytes(folder.file("List.CSV"))).size(), 2u);
}

TEST_F(CsvConversionWindows, ImportMakesTheCollectionQuietly)
{
    std::string bytes;
    for (int i = 0; i < 3; ++i) {
        EntryRecord rec;
        // The first line has an empty title, yet it is imported as a record like the others: three
        // lines give a count of 3.
        rec.setText(Field::TITLE, i == 0 ? "" : "Entry");
        csv::appendLine(rec, bytes);
    }
    writeBytes(folder.file("List.csv"), bytes);
    platform.answerFile(folder.file("List.csv"));
    FROMCSV(state);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.sounds.empty());
    EXPECT_EQ(state.TARGETNAME, folder.file("List.VTL"));
    EXPECT_EQ(countRecords(folder.file("List.VTL")), 3);
}

// After the last record the new collection's keys are built, seconds for a large file: the
// windows go on answering meanwhile (a timer of the application keeps running), with the
// progress window open at the final count.
TEST_F(CsvConversionWindows, WindowsAnswerWhileTheImportBuildsItsKeys)
{
    constexpr int kRecords = 10000;
    std::string bytes;
    // This blank first record counts towards the total, so the loop starts at 1 and adds 9,999
    // more. The modulo makes the 97 artist names repeat: records 1 and 98 both get Supplier 1.
    csv::appendLine(EntryRecord(), bytes);
    for (int i = 1; i < kRecords; ++i) {
        EntryRecord rec;
        rec.setText(Field::TITLE, "Entry " + std::to_string(i));
        rec.setText(Field::ARTIST, "Supplier " + std::to_string(i % 97));
        csv::appendLine(rec, bytes);
    }
    writeBytes(folder.file("Many.csv"), bytes);
    platform.answerFile(folder.file("Many.csv"));

    int ticksAtTheEnd = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&ticksAtTheEnd] {
        const ProgressSeen s = WatchingPlatform::look();
        // Ticks during the reading of records are left out; only those seen with the counter at
        // 10000 fall in the stage after the last record.
        if (s.visible && s.counter == QString::number(kRecords))
            ++ticksAtTheEnd;
    });
    // The timer lives on the thread that FROMCSV occupies, so it can fire only when the conversion
    // lets events through.
    ticking.start(1);
    FROMCSV(state);
    ticking.stop();

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(countRecords(folder.file("Many.VTL")), kRecords);
    EXPECT_GE(ticksAtTheEnd, 2) << "the event loop ran while the keys were built";
}

TEST_F(CsvConversionWindows, ErrorsShowTheStoresText)
{
    // The scripted answer names a file that was never made, so the error arises in the conversion
    // itself and not in the dialog.
    platform.answerFile(folder.file("Gone.csv"));
    FROMCSV(state);
    ASSERT_EQ(platform.messages.size(), 1u);
    const MessageRequest &box = platform.messages[0];
    EXPECT_EQ(box.text, "Error: File Not Found");
    EXPECT_EQ(box.caption, QString());
    EXPECT_EQ(box.icon, MessageIcon::None);
    EXPECT_EQ(box.buttons, Button::Ok);
    EXPECT_FALSE(QFile::exists(folder.file("Gone.VTL")));

    // Plain text under a collection's extension: the export must fail without leaving a CSV file
    // behind.
    writeBytes(folder.file("NotACollection.vtl"), "\"just text\"\r\n");
    platform.answerFile(folder.file("NotACollection.vtl"));
    TOCSV(state);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_TRUE(platform.messages[1].text.startsWith("Error: "));
    EXPECT_FALSE(QFile::exists(folder.file("NotACollection.CSV")));

    // A collection whose name already ends in .CSV would be its own target: refused, not asked.
    makeCollection(folder.file("Odd.CSV"), 1);
    platform.answerFile(folder.file("Odd.CSV"));
    TOCSV(state);
    ASSERT_EQ(platform.messages.size(), 3u);
    EXPECT_TRUE(platform.messages[2].text.contains("cannot be converted onto itself"));
    EXPECT_EQ(platform.messages[2].buttons, Button::Ok);
    // One title plus the extra record: the source still opens and has kept both.
    EXPECT_EQ(countRecords(folder.file("Odd.CSV")), 2);
}

TEST_F(CsvConversionWindows, ImportBesideALeftOverJournalGivesASoundCollection)
{
    // A save of a larger collection of that name was killed: its journal stayed.
    makeCollection(folder.file("List.VTL"), 60);
    EntryRecord rec;
    RecordFile other(rec);
    other.setPath(folder.file("List.VTL"));
    ASSERT_EQ(other.open(), 0);
    ASSERT_EQ(other.beginTransaction(), 0);
    for (int i = 0; i < 300; ++i) {
        // One buffer serves all the adds, so it is emptied to keep the previous record's fields
        // out of the next.
        rec.clear();
        rec.setText(Field::TITLE, "Half-saved " + std::to_string(i));
        ASSERT_EQ(other.add(), 0);
    }
    // The journal is copied while the transaction is still open, since it does not outlast the
    // rollback and close. The copy is put back under the journal's name only after the file is
    // closed; QFile::rename does not overwrite, so its success also shows that the real journal
    // had gone.
    ASSERT_TRUE(QFile::copy(folder.file("List.VTL-journal"), folder.file("kept-journal")));
    ASSERT_EQ(other.rollback(), 0);
    ASSERT_EQ(other.close(), 0);
    ASSERT_TRUE(QFile::rename(folder.file("kept-journal"), folder.file("List.VTL-journal")));

    writeBytes(folder.file("List.csv"), "\"\"\r\n\"One\"\r\n\"Two\"\r\n");
    platform.answerFile(folder.file("List.csv"));
    platform.answerMessage(Button::Yes); // replace List.VTL
    FROMCSV(state);
    // The single message is the replace question, so the import raised no error after it.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.contains("Do you want to replace it?"));
    // The leftover describes the replaced collection, not the new one, so it must go along with
    // the old file.
    EXPECT_FALSE(QFile::exists(folder.file("List.VTL-journal")));
    EXPECT_EQ(countRecords(folder.file("List.VTL")), 3);
}

TEST_F(CsvConversionWindows, ATargetThatIsNeverReplacedIsRefusedBeforeTheQuestion)
{
    makeCollection(folder.file("List.vtl"), 1);
    makeCollection(folder.file("Other.vtl"), 5);
    // The link text is relative and so resolves inside the temporary folder, making the export's
    // derived target List.CSV lead to another collection.
    ASSERT_TRUE(QFile::link("Other.vtl", folder.file("List.CSV")));
    const std::string before = readBytes(folder.file("Other.vtl"));
    platform.answerFile(folder.file("List.vtl"));
    TOCSV(state);
    ASSERT_EQ(platform.messages.size(), 1u) << "no question, only the refusal";
    EXPECT_TRUE(platform.messages[0].text.contains("link to the Vantrel collection"))
        << platform.messages[0].text.toStdString();
    EXPECT_EQ(platform.messages[0].buttons, Button::Ok);
    EXPECT_TRUE(platform.sounds.empty());
    // Both checks are needed: writing through the link would change Other.vtl, while replacing the
    // link would leave those bytes alone but turn List.CSV into a plain file.
    EXPECT_EQ(readBytes(folder.file("Other.vtl")), before);
    EXPECT_TRUE(QFileInfo(folder.file("List.CSV")).isSymLink());
}
