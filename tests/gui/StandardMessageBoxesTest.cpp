/*
 * Checks the standard message catalogue, and the opening of a collection that draws on it, against
 * a scripted platform. The platform records boxes and halts instead of showing or ending anything,
 * and hands back button answers queued before the call. The first half calls STANDARDWARNING
 * directly and compares the recorded box and the value returned. The second half runs CHECKOPEN on
 * real files in a test folder, where a failure leads from the store's error code to a message,
 * perhaps a question, and then a halt. A scripted halt returns to its caller, so the tests can
 * also see what happens after one. The last test takes the step below the boxes, where checkOpen
 * only gives its verdict.
 */
#include "data/gui/StandardMessageBoxes.h"

#include "platform/store/RecordStore.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

using namespace vantrel;

namespace {

// Button sets are masks joined with | and compared as a whole, so an extra button fails a test
// just as a missing one does.
constexpr int kYesNo = Button::Yes | Button::No;
constexpr int kYesNoCancel = Button::Yes | Button::No | Button::Cancel;
constexpr int kOkCancel = Button::Ok | Button::Cancel;
constexpr auto kWarn = MessageIcon::Exclamation;
constexpr auto kAsk = MessageIcon::Question;

// Fixture for calling STANDARDWARNING without a file. The accessors take the index of a box in the
// order shown and go through at(), so asking for a box that was not shown throws and fails the
// test instead of reading past the end.
class StandardMessages : public ::testing::Test {
protected:
    const MessageRequest &box(std::size_t i = 0) const { return m_platform.messages.at(i); }
    std::string text(std::size_t i = 0) const { return box(i).text.toStdString(); }
    std::string caption(std::size_t i = 0) const { return box(i).caption.toStdString(); }

    // STANDARDWARNING is not given this object, yet its boxes arrive here: having a
    // ScriptedPlatform alive is what redirects them, so the member must stay even in a test that
    // does not name it.
    ScriptedPlatform m_platform;
    // The trailing blanks are deliberate. The expected texts hold "File Not Found (2)", so each
    // test that quotes this error also checks that the blanks go before the code is added.
    const StoreError m_notFound{2, "File Not Found  ", 0, {}, {}};
};

// One row for each message, holding what the box must look like and what the call gives back. A
// change of wording, down to the double blanks between sentences, has to be made here as well.
struct CatalogueCase {
    int id;
    const char *caption;
    // Some rows show T1 altered or put to another use. Message 34 writes it in capitals as KESTRUM
    // and then again as given, while 31 takes "Kestrum" as an action other than "Put" and so words
    // the box as a delete, naming the file from T2.
    const char *text; // with T1 "Kestrum", T2 "Report" and E "File Not Found (2)"
    MessageIcon icon;
    int buttons;
    int defaultButton;
    // Equal to defaultButton except for messages 34, 35 and 36, which are notices and give 0
    // although their button is pressed.
    int returnsForDefault; // what STANDARDWARNING gives when the default button is pressed
};

// Messages that show and come back; the halting ones (1 to 5, 22) are tested below.
const CatalogueCase kCatalogue[] = {
    {6, "Procedure not defined", "The Procedure Kestrum has not been defined.", kWarn, 1, 1, 1},
    {7, "", "Unable to read keyed record.  Error: File Not Found (2).  Insert Aborted", kWarn, 1, 1,
     1},
    {8, "Range Error", "The value of Kestrum must be lower than Report.", kWarn, 1, 1, 1},
    {9, "Range Error", "The value of Kestrum must be higher than Report.", kWarn, 1, 1, 1},
    {10, "Range Error", "The value of Kestrum must be between Report.", kWarn, 1, 1, 1},
    {11, "Field Contents Error", "The value for Kestrum must be found in the Report file.", kWarn,
     1, 1, 1},
    {12, "Referential Integrity Update Error",
     "This record is referenced from the file Kestrum.  Linking field(s) have been restricted "
     "from change and have been reset to original values.",
     kWarn, 1, 1, 1},
    {13, "Referential Integrity Delete Error",
     "This record is referenced from the file Kestrum.  This record cannot be deleted while "
     "these references exist.",
     kWarn, 1, 1, 1},
    {14, "Record Insert Error",
     "An error was experienced during the update of record.  Error: File Not Found (2).", kWarn, 1,
     1, 1},
    {15, "Update Operation Error",
     "An error (File Not Found (2)) was experienced when attempting to update a record from the "
     "file.  Probable Cause: Kestrum.",
     kWarn, 1, 1, 1},
    {16, "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", kWarn,
     kYesNoCancel, Button::Cancel, Button::Cancel},
    {17, "Delete Operation Error",
     "An error (File Not Found (2)) was experienced when attempting to delete a record from the "
     "file Kestrum.",
     kWarn, 1, 1, 1},
    {18, "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", kWarn,
     kYesNoCancel, Button::Cancel, Button::Cancel},
    {19, "Invalid Request",
     "This procedure was called to insert a record, however inserts are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     kWarn, 1, 1, 1},
    {20, "Invalid Request",
     "This procedure was called to change a record, however changes are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     kWarn, 1, 1, 1},
    {21, "Invalid Request",
     "This procedure was called to delete a record, however deletions are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     kWarn, 1, 1, 1},
    {23, "Update Cancelled", "Are you sure you want to cancel?", kAsk, kYesNo, Button::No,
     Button::No},
    {24, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key:Kestrum",
     kWarn, 1, 1, 1},
    {25, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: File Not Found (2).", kWarn,
     Button::Retry | Button::Cancel, Button::Cancel, Button::Cancel},
    {26, "File Load Error", "Kestrum File Load Error.  Error: File Not Found (2).", kWarn, 1, 1, 1},
    {27, "Cancel Request", "Are you certain you want to stop loading Kestrum?", kAsk, kOkCancel,
     Button::Cancel, Button::Cancel},
    {28, "File Load Error", "Kestrum File Load Error.  The file you've requested contains no text.",
     kWarn, 1, 1, 1},
    {29, "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the "
     "end of the file?",
     kAsk, kYesNo, Button::Yes, Button::Yes},
    {30, "File Access Error", "File (Kestrum) could not be opened.  Error: File Not Found (2).",
     kWarn, 1, 1, 1},
    {31, "Process DELETE Error",
     "An error was experienced when deleting a record from the Report file.  Error: File Not "
     "Found (2)",
     kWarn, 1, 1, 1},
    {32, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
     "record.",
     kAsk, kOkCancel, Button::Cancel, Button::Cancel},
    {33, "Update Cancelled", "Do you want to save the changes to this record?", kAsk, kYesNoCancel,
     Button::No, Button::No},
    {34, "Transaction Framing Error",
     "Error: (File Not Found (2)) attempting to frame the KESTRUM transaction on Report.  "
     "Kestrum transaction cancelled.",
     kWarn, 1, 1, 0},
    {35, "Record Retrieval Error",
     "Error: (File Not Found (2)) attempting to access a record from the Kestrum file.  "
     "Returning to previous window.",
     kWarn, 1, 1, 0},
    {36, "View Open Error",
     "Error: (File Not Found (2)) attempting to open the current VIEW. Filter and Range Limits "
     "ignored.",
     kWarn, 1, 1, 0},
    {37, "Record Added",
     "This record has been added to the file. Do you want to add another record?", kAsk, kYesNo,
     Button::Yes, Button::Yes},
    {38, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the "
     "Ditto Button or Ctrl+' to recall your changes.",
     kWarn, 1, 1, 1},
};

// A row for a message that ends the program: the box itself, then the text of the "Halt" box after
// it. A null text, as for message 22, leaves the wording of the first box unchecked.
struct HaltCase {
    int id;
    const char *caption;
    const char *text;
    const char *haltText;
};

// Message 2 halts too, but only on a No, so it has a test of its own instead of a row here.
const HaltCase kHalting[] = {
    {1, "Invalid File",
     "Error: (File Not Found (2)) accessing Kestrum.  Press OK to end this application.",
     "Invalid File!"},
    {3, "Key Rebuild Error",
     "Error: (File Not Found (2)) repairing key for Kestrum.  Press OK to end this application.",
     "Error Rebuilding Key!"},
    {4, "File Creation Error",
     "Error: (File Not Found (2)) creating Kestrum.  Press OK to end this application.",
     "File Creation Error!"},
    {5, "File Creation Error",
     "Error: (File Not Found (2)) opening created file:Kestrum.  Press OK to end this "
     "application.",
     "File Creation Error!"},
    {22, "File Creation Not Allowed", nullptr, "File Creation Error!"},
};

} // namespace

// No answers are queued, so each box is taken as answered with its default button, and that is the
// case returnsForDefault describes.
TEST_F(StandardMessages, CatalogueShowsEachMessageAsWritten)
{
    for (const CatalogueCase &c : kCatalogue) {
        // Clears the boxes of the previous row, since the checks below read box 0 and expect
        // exactly one.
        m_platform.reset();
        const int result = STANDARDWARNING(c.id, m_notFound, "Kestrum", "Report");
        // An ASSERT, because the accessors that follow need box 0 to exist. The id is added to
        // each check, as all rows share the same lines.
        ASSERT_EQ(m_platform.messages.size(), 1u) << c.id;
        EXPECT_EQ(caption(), c.caption) << c.id;
        EXPECT_EQ(text(), c.text) << c.id;
        EXPECT_EQ(box().icon, c.icon) << c.id;
        EXPECT_EQ(box().buttons, c.buttons) << c.id;
        EXPECT_EQ(box().defaultButton, c.defaultButton) << c.id;
        EXPECT_EQ(result, c.returnsForDefault) << c.id;
        EXPECT_EQ(m_platform.haltCount, 0) << c.id;
    }
}

// Answers other than the default must come through unchanged: Yes from 16, whose default is
// Cancel, gives Yes. Message 35 gives 0 even for an explicit Ok, so its callers cannot read a
// button from it.
TEST_F(StandardMessages, GivesBackTheButtonPressedOrZeroForNotices)
{
    m_platform.answerMessage(Button::Yes);
    EXPECT_EQ(STANDARDWARNING(16), Button::Yes);
    m_platform.answerMessage(Button::Retry);
    EXPECT_EQ(STANDARDWARNING(25), Button::Retry);
    m_platform.answerMessage(Button::Ok);
    EXPECT_EQ(STANDARDWARNING(35, m_notFound, "Kestrum"), 0);
}

// The order matters: first the message with the details, then the "Halt" box with the Stop icon,
// then a single halt with exit code 0. As the scripted halt comes back, the call still has to
// return, and it gives 0.
TEST_F(StandardMessages, HaltingMessagesShowTheHaltBoxAndEndTheProgram)
{
    for (const HaltCase &c : kHalting) {
        m_platform.reset();
        EXPECT_EQ(STANDARDWARNING(c.id, m_notFound, "Kestrum"), 0) << c.id;
        ASSERT_EQ(m_platform.messages.size(), 2u) << c.id;
        EXPECT_EQ(caption(0), c.caption) << c.id;
        if (c.text) {
            EXPECT_EQ(text(0), c.text) << c.id;
        }
        EXPECT_EQ(box(0).icon, kWarn) << c.id;
        EXPECT_EQ(box(0).buttons, Button::Ok) << c.id;
        EXPECT_EQ(caption(1), "Halt") << c.id;
        EXPECT_EQ(text(1), c.haltText) << c.id;
        EXPECT_EQ(box(1).icon, MessageIcon::Stop) << c.id;
        EXPECT_EQ(box(1).buttons, Button::Ok) << c.id;
        EXPECT_EQ(m_platform.haltCount, 1) << c.id;
        EXPECT_EQ(m_platform.lastExitCode, 0) << c.id;
    }
}

// The one message whose answer decides about the halt. Yes is returned to the caller, who is then
// to rebuild; No shows "Invalid Key!" as a second box, halts, and gives 0 instead of the button.
TEST_F(StandardMessages, InvalidKeyAsksAndHaltsOnNo)
{
    m_platform.answerMessage(Button::Yes);
    EXPECT_EQ(STANDARDWARNING(2, "/data/Games.vtl"), Button::Yes);
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(caption(), "Invalid Key");
    EXPECT_EQ(text(), "/data/Games.vtl key file is invalid.  Do you want to rebuild the key?");
    EXPECT_EQ(box().icon, kAsk);
    EXPECT_EQ(box().buttons, kYesNo);
    EXPECT_EQ(box().defaultButton, Button::Yes);
    EXPECT_EQ(m_platform.haltCount, 0);

    m_platform.reset();
    m_platform.answerMessage(Button::No);
    EXPECT_EQ(STANDARDWARNING(2, "/data/Games.vtl"), 0);
    ASSERT_EQ(m_platform.messages.size(), 2u);
    EXPECT_EQ(text(1), "Invalid Key!");
    EXPECT_EQ(m_platform.haltCount, 1);
}

// The text is the error's own wording without trailing blanks, followed by its code in brackets.
// Code 90 stands for a file-system failure, so there the second code and text are used: 90 with
// cause 28 reads "No space left on device (28)".
TEST_F(StandardMessages, ErrorTextIsTheStoreErrorOrItsFileSystemCause)
{
    EXPECT_EQ(standardErrorText({33, "Record Not Available   ", 0, {}, {}}).toStdString(),
              "Record Not Available (33)");
    EXPECT_EQ(standardErrorText({90, "File System Error", 28, "No space left on device ", {}})
                  .toStdString(),
              "No space left on device (28)");
    // The limit applies to the finished text: 200 letters and " (5)" make 204 characters, and the
    // first 150 are all letters, so the code is cut off as well.
    EXPECT_EQ(standardErrorText({5, QString(200, QLatin1Char('x')), 0, {}, {}}),
              QString(150, QLatin1Char('x')));

    // The messages quote the error they are given, the file-system cause for a 90.
    STANDARDWARNING(30, {90, "File System Error", 28, "No space left on device ", {}},
                    "/data/Games.vtl");
    EXPECT_EQ(text(), "File (/data/Games.vtl) could not be opened.  Error: No space left on "
                      "device (28).");
}

// Leading blanks count as part of the text. "  Price   " becomes "  Price", which gives three
// blanks after "of", and "100   " becomes "100" so that the full stop follows directly.
TEST_F(StandardMessages, CallerTextsLoseTrailingBlanksOnly)
{
    STANDARDWARNING(8, "  Price   ", "100   ");
    EXPECT_EQ(text(), "The value of   Price must be lower than 100.");
}

// Covers the messages whose wording turns on the arguments, and the numbers outside the catalogue.
TEST_F(StandardMessages, EdgeCasesOfTheCatalogue)
{
    const StoreError invalidFilter{800, "Invalid Filter Expression", 0, {}, {}};
    EXPECT_EQ(STANDARDWARNING(36, invalidFilter), 0);
    EXPECT_EQ(text(), "Error: (Invalid Filter Expression (800)) attempting to open the current "
                      "VIEW. Filter and Range Limits ignored.");

    m_platform.reset();
    // The first argument picks the direction by exact, case-sensitive comparison once trailing
    // blanks are gone. "Down" and "Down  " give the end-of-file wording; "down" and no argument at
    // all fall to the beginning-of-file wording. The four boxes are left to pile up and are read
    // by index.
    STANDARDWARNING(29, "Down");
    STANDARDWARNING(29, "Down  ");
    STANDARDWARNING(29, "down");
    STANDARDWARNING(29);
    EXPECT_EQ(caption(0), "End of File Error");
    EXPECT_EQ(text(0), "The end of the viewed file was encountered.  Do you want to start again "
                       "from the beginning?");
    EXPECT_EQ(caption(1), "End of File Error");
    EXPECT_EQ(caption(2), "Beginning of File Error");
    EXPECT_EQ(caption(3), "Beginning of File Error");

    m_platform.reset();
    // "Put" selects the wording for a change instead of a delete, and appears in capitals in the
    // caption.
    STANDARDWARNING(31, invalidFilter, "Put", "Kestrum");
    EXPECT_EQ(caption(), "Process PUT Error");
    EXPECT_EQ(text(), "An error was experienced when making changes to the Kestrum file.  Error: "
                      "Invalid Filter Expression (800)");

    // For message 15, no error (0) and code 89 both mean that another station changed the record,
    // so the text quotes neither the error nor the probable cause passed in.
    for (int code : {0, 89}) {
        m_platform.reset();
        STANDARDWARNING(15, {code, code ? "Record Changed By Another Station" : "", 0, {}, {}},
                        "Kestrum");
        EXPECT_EQ(text(), "This record was changed by another station.") << code;
    }

    m_platform.reset();
    // The catalogue runs from 1 to 38. Numbers just outside it, such as 0 and 39, are ignored: no
    // box, no halt, and 0 returned.
    for (int id : {99, 0, -1, 39})
        EXPECT_EQ(STANDARDWARNING(id, "Kestrum"), 0) << id;
    EXPECT_TRUE(m_platform.messages.empty());
    EXPECT_EQ(m_platform.haltCount, 0);
}

namespace {

// CHECKOPEN against the real store: each way an open can fail, and what the user sees.
class CheckOpen : public ::testing::Test {
protected:
    // The path has to be set before any test creates or opens the file.
    void SetUp() override { file.setPath(path); }
    // Runs after failed opens too, so it relies on close() giving 0 for a file that is not open.
    void TearDown() override { EXPECT_EQ(file.close(), 0); }

    // Leaves an empty collection on disk for the test to open. Being a void helper with an ASSERT,
    // it returns early on failure but does not stop the test that called it.
    void makeCollection() { ASSERT_EQ(file.create(), 0); }
    // Damages a collection for real instead of faking the error: it drops one index through a
    // separate SQLite connection, then makes sure the store notices on its next open.
    void damageAKey()
    {
        makeCollection();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char *name = nullptr;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'index' LIMIT 1", -1,
                           &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // Copied into a string because the pointer from sqlite3_column_text is no longer valid
        // once the statement is finalized.
        const std::string index = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        // Must come before the DROP: the SELECT has returned a row and is still active, and SQLite
        // refuses to drop an index on a connection while a statement is reading.
        sqlite3_finalize(stmt);
        EXPECT_EQ(
            sqlite3_exec(db, ("DROP INDEX \"" + index + "\"").c_str(), nullptr, nullptr, &name),
            SQLITE_OK);
        sqlite3_close(db);
        // Without this check a test could pass for the wrong reason, on a file the store still
        // considers whole.
        ASSERT_EQ(file.open(), StoreCode::KeyFileMustBeRebuilt);
    }
    // A lock left by a program on another machine, `ageSeconds` old.
    void foreignLock(int ageSeconds)
    {
        QFile lock(path + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // Process id, program name and host name, one on each line, as QLockFile writes them. With
        // a foreign host the process cannot be looked up here, so the age of the file decides
        // whether the lock is stale.
        lock.write("4242\nvantrel\nsome-other-host.example\n");
        lock.flush(); // before the time is set, or the write would set it again
        // The age is negated to set the time back: 60 puts the file's time one minute in the past.
        // The time is set while the file is still open, as setFileTime requires.
        const QDateTime when = QDateTime::currentDateTime().addSecs(-ageSeconds);
        lock.setFileTime(when, QFileDevice::FileModificationTime);
        lock.close();
    }

    std::string text(std::size_t i) const { return platform.messages.at(i).text.toStdString(); }
    std::string caption(std::size_t i) const
    {
        return platform.messages.at(i).caption.toStdString();
    }
    std::string pathText() const { return path.toStdString(); }

    TestFolder folder;
    ScriptedPlatform platform;
    // Declared before file, which keeps hold of this record and so must be destroyed first.
    EntryRecord rec;
    RecordFile file{rec};
    // Initialised from folder, so it has to stay declared after it.
    QString path = folder.file("Kestrum.vtl");
};

} // namespace

// Asking for an open file to be opened again counts as success, so callers need not keep track of
// whether they already did.
TEST_F(CheckOpen, OpensAnExistingCollectionQuietly)
{
    makeCollection();
    EXPECT_TRUE(CHECKOPEN(file, 1));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(platform.messages.empty());

    // Open already (52): nothing happens and the file stays usable.
    EXPECT_TRUE(CHECKOPEN(file, 1));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(file.recordCount(), 0);
}

// The first open reports the file missing; create 1 then makes it and opens it a second time,
// without a word to the user.
TEST_F(CheckOpen, MissingFileIsCreatedEmptyAndLeftOpen)
{
    EXPECT_TRUE(CHECKOPEN(file, 1));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(file.recordCount(), 0); // no header record
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.haltCount, 0);
}

// The create argument has three cases for a missing file: 1 makes it, another value given ends
// with message 4, and none given ends with message 30. Message 4 quotes the failed open, File Not
// Found (2), since no creation was attempted.
TEST_F(CheckOpen, MissingFileWithoutLeaveToCreate)
{
    // create given as anything but 1: message 4 and the end.
    EXPECT_FALSE(CHECKOPEN(file, 0));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(text(0), "Error: (File Not Found (2)) creating " + pathText() +
                           ".  Press OK to end this application.");
    EXPECT_EQ(text(1), "File Creation Error!");
    EXPECT_EQ(platform.haltCount, 1);
    EXPECT_FALSE(QFile::exists(path));

    // create not given: the general access error and "Disk Error".
    platform.reset();
    EXPECT_FALSE(CHECKOPEN(file));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(caption(0), "File Access Error");
    EXPECT_EQ(text(0),
              "File (" + pathText() + ") could not be opened.  Error: File Not Found (2).");
    EXPECT_EQ(caption(1), "Halt");
    EXPECT_EQ(text(1), "Disk Error");
    EXPECT_EQ(platform.haltCount, 1);
}

TEST_F(CheckOpen, FailedCreationEndsTheProgram)
{
    // failNext makes the next such operation fail with the given code, here the creation that
    // follows the failed open.
    file.failNext(StoreOp::Create, StoreCode::AccessDenied);
    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(caption(0), "File Creation Error");
    EXPECT_EQ(text(0), "Error: (Access Denied (5)) creating " + pathText() +
                           ".  Press OK to end this application.");
    EXPECT_EQ(text(1), "File Creation Error!");
    EXPECT_EQ(platform.haltCount, 1);

    // Created, but the new file does not open: message 5.
    platform.reset();
    // The last argument lets one open go by first. That one finds the file missing, the creation
    // succeeds, and the failure strikes the open of the new file. The text then quotes the cause,
    // disk I/O error (10), and not the store's code 90.
    file.failNext(StoreOp::Open, StoreCode::FileSystemError, 1);
    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(text(0), "Error: (disk I/O error (10)) opening created file:" + pathText() +
                           ".  Press OK to end this application.");
    EXPECT_EQ(text(1), "File Creation Error!");
    EXPECT_FALSE(file.isOpen());
}

// The lock is 60 seconds old, beyond the ten after which it counts as left behind, so the open
// removes it and goes on without asking.
TEST_F(CheckOpen, StaleLockFromACrashIsRecovered)
{
    makeCollection();
    foreignLock(60);
    EXPECT_TRUE(CHECKOPEN(file, 1));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(platform.messages.empty());
}

// Two locks that must be respected: one from another machine, only 3 seconds old, and one just
// taken by a process running here. Both give code 32, which is neither repaired nor answered with
// a new file even though create is 1.
TEST_F(CheckOpen, LiveLockEndsTheProgramWithDiskError)
{
    makeCollection();
    for (bool youngForeignLock : {true, false}) {
        platform.reset();
        // Made in both rounds but locked only in the second; it gives up the lock when the round
        // ends.
        QLockFile held(path + ".lock"); // another running copy on this machine
        if (youngForeignLock)
            foreignLock(3); // not old enough for the ten seconds of recovery
        else
            ASSERT_TRUE(held.tryLock(0));
        EXPECT_FALSE(CHECKOPEN(file, 1));
        EXPECT_FALSE(file.isOpen());
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_EQ(text(0), "File (" + pathText() +
                               ") could not be opened.  Error: File Is Already Locked (32).");
        EXPECT_EQ(text(1), "Disk Error");
        EXPECT_EQ(platform.haltCount, 1);
        // The foreign lock file belongs to no object, so it must be removed by hand, or tryLock in
        // the second round would find it and fail.
        QFile::remove(path + ".lock");
    }
}

// A file that exists but is no collection gives code 47. Create 1 applies to missing files only,
// so the outcome is message 1 and a halt.
TEST_F(CheckOpen, NotACollectionEndsTheProgram)
{
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Just some text, not a collection.\n");
    other.close();

    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(caption(0), "Invalid File");
    EXPECT_EQ(text(0), "Error: (Invalid Record Declaration (47)) accessing " + pathText() +
                           ".  Press OK to end this application.");
    EXPECT_EQ(text(1), "Invalid File!");
    EXPECT_EQ(platform.haltCount, 1);
    EXPECT_FALSE(file.isOpen());
}

// Yes leads to the rebuild and then to an open file, with the question as the only box.
TEST_F(CheckOpen, DamagedKeyIsRebuiltWhenTheUserAgrees)
{
    damageAKey();
    platform.answerMessage(Button::Yes);
    EXPECT_TRUE(CHECKOPEN(file, 1));
    EXPECT_TRUE(file.isOpen());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(caption(0), "Invalid Key");
    EXPECT_EQ(text(0), pathText() + " key file is invalid.  Do you want to rebuild the key?");
    EXPECT_EQ(platform.haltCount, 0);

    // Closing and opening again shows that the repair is in the file itself and not just in the
    // open handle.
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(file.open(), 0); // the key is whole again
}

// After the halt returns, CHECKOPEN must stop by itself: a third box would mean it had gone on to
// try the rebuild or to report the failed open.
TEST_F(CheckOpen, DamagedKeyLeftAloneEndsTheProgram)
{
    damageAKey();
    platform.answerMessage(Button::No);
    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 2u); // and nothing after the halt
    EXPECT_EQ(text(1), "Invalid Key!");
    EXPECT_EQ(platform.haltCount, 1);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.open(), StoreCode::KeyFileMustBeRebuilt); // not touched
}

// Shows three boxes in order: the question, message 3 with the reason the rebuild failed, and the
// halt.
TEST_F(CheckOpen, FailedRebuildEndsTheProgram)
{
    makeCollection();
    QLockFile held(path + ".lock"); // the rebuild cannot get the file to itself
    ASSERT_TRUE(held.tryLock(0));
    // The error has to be faked, because with the lock held a real open would give code 32 and the
    // question would not be asked. The rebuild after the Yes is real and runs into that lock.
    file.failNext(StoreOp::Open, StoreCode::KeyFileMustBeRebuilt);
    platform.answerMessage(Button::Yes);
    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 3u);
    EXPECT_EQ(caption(1), "Key Rebuild Error");
    EXPECT_EQ(text(1), "Error: (File Is Already Locked (32)) repairing key for " + pathText() +
                           ".  Press OK to end this application.");
    EXPECT_EQ(text(2), "Error Rebuilding Key!");
    EXPECT_EQ(platform.haltCount, 1);
}

TEST_F(CheckOpen, AnyOtherErrorEndsWithDiskError)
{
    // A folder that does not exist: code 3, which nothing repairs, even with create 1.
    file.setPath(folder.file("gone/Kestrum.vtl"));
    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(caption(0), "File Access Error");
    // Only the error part is compared, as this path differs from the one pathText() gives.
    EXPECT_NE(text(0).find("Error: Path Not Found (3)."), std::string::npos) << text(0);
    EXPECT_EQ(text(1), "Disk Error");

    platform.reset();
    file.setPath(path);
    makeCollection();
    // The file is sound and only the open is made to fail, so this shows that a general failure
    // ends with "Disk Error" even where a collection exists.
    file.failNext(StoreOp::Open, StoreCode::FileSystemError);
    EXPECT_FALSE(CHECKOPEN(file, 1));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(text(0),
              "File (" + pathText() + ") could not be opened.  Error: disk I/O error (10).");
    EXPECT_EQ(platform.haltCount, 1);
    EXPECT_EQ(platform.lastExitCode, 0);
}

// Below the windows the check only judges: each way an open fails comes back as the message
// it calls for and whether the program is to end, with no box shown and no halt.
TEST_F(CheckOpen, TheCheckAloneShowsNothingAndSaysWhatEachFailureCallsFor)
{
    // A starting state, the create argument and the expected verdict. An empty create means the
    // argument is not given, which differs from 0. Message 0 means no message is checked, and
    // haltAfter is the text checkOpen hands back for a halt box that the message does not bring
    // itself.
    struct Case {
        const char *what;
        std::function<void()> prepare;
        std::optional<int> create;
        OpenVerdict verdict;
        int message;
        const char *haltAfter;
    };
    const Case cases[] = {
        {"existing", [this] { makeCollection(); }, 1, OpenVerdict::Opened, 0, ""},
        {"missing, created", [] {}, 1, OpenVerdict::Opened, 0, ""},
        {"missing, not to be made", [] {}, 0, OpenVerdict::EndsProgram, 4, ""},
        {"missing, create not given", [] {}, std::nullopt, OpenVerdict::EndsProgram, 30,
         "Disk Error"},
        {"damaged key", [this] { damageAKey(); }, 1, OpenVerdict::KeysNeedRebuild, 2, ""},
        {"not a collection",
         [this] {
             // The file is closed, and the text written out, when this goes out of scope at the
             // end of the step, before checkOpen reads it.
             QFile other(path);
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("Just some text.\n");
         },
         1, OpenVerdict::EndsProgram, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file, and those that succeed leave it open. It is closed and then
        // deleted so that each case starts with nothing at the path.
        EXPECT_EQ(file.close(), 0);
        QFile::remove(path);
        c.prepare();
        const OpenCheck check = checkOpen(file, c.create);
        EXPECT_EQ(check.verdict, c.verdict);
        // A damaged key leaves the file closed as well: KeysNeedRebuild asks the caller to put the
        // question first and then call rebuildKeysAndOpen.
        EXPECT_EQ(file.isOpen(), c.verdict == OpenVerdict::Opened);
        if (c.message) {
            EXPECT_EQ(check.message.id, c.message);
            EXPECT_EQ(check.message.T1, path);
        }
        EXPECT_EQ(check.haltAfter.toStdString(), c.haltAfter);
        // Checked without a reset between cases, since no case may add a box or a halt.
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(platform.haltCount, 0);
    }

    // After a Yes the rebuild is judged as the first open was, again without a box.
    damageAKey();
    // Called directly, as the caller would after a Yes. The text file of the last case was still
    // at the path when the damaged collection was made, so the helper counts on create() replacing
    // what it finds there.
    EXPECT_TRUE(rebuildKeysAndOpen(file, 1).opened());
    EXPECT_TRUE(platform.messages.empty());
}
