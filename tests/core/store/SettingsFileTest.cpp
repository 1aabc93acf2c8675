/*
 * Checks how settings are read from and written to INI text, comparing the raw bytes on disk as
 * well as the values that come back. Two ways in are exercised: readSetting() and writeSetting()
 * in a single call, and a SettingsFile object that takes changes through setValue() and puts them
 * on disk with save(). The fixture supplies a temporary folder whose "config" subfolder is where a
 * bare file name must resolve. Helpers that use plain QFile prepare and inspect the file, so an
 * error in the code under test cannot hide itself.
 */
#include "platform/store/SettingsFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace vantrel;

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    QString configFile(const QString &name) const { return m_folder.file("config/" + name); }

    // The ASSERT ends this helper alone, not the calling test. The QFile destructor closes the
    // file, so the bytes are on disk when the helper returns.
    void writeRaw(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty array as an empty file, so comparisons
    // against it need a non-empty expectation.
    QByteArray readRaw(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestFolder m_folder;
};

const QString kIni = QStringLiteral("Vantrel.ini");

} // namespace

TEST_F(SettingsFileTest, BareNameLivesInTheConfigFolder)
{
    EXPECT_EQ(settingsFilePath(kIni), configFile(kIni));
    EXPECT_EQ(settingsFilePath("/elsewhere/x.ini"), QStringLiteral("/elsewhere/x.ini"));

    // With the variable unset, the path falls back to .config under the home folder; a relative
    // value has to give that same result.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsFilePath(kIni), QDir::homePath() + "/.config/Vantrel.ini");
    qputenv("XDG_CONFIG_HOME", "relative/dir"); // not absolute: ignored
    EXPECT_EQ(settingsFilePath(kIni), QDir::homePath() + "/.config/Vantrel.ini");
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndWriteCreatesIt)
{
    EXPECT_EQ(readSetting("field3", "f3", "", kIni), QString());
    EXPECT_EQ(readSetting("field3", "f3", "Supplier", kIni), QStringLiteral("Supplier"));
    // Reading must not create the file as a side effect, even when a default was handed out.
    EXPECT_FALSE(QFile::exists(configFile(kIni)));

    QDir(m_folder.file("config")).removeRecursively(); // the folder, too, is made on write
    ASSERT_TRUE(writeSetting("CurrentFile", "KestrumFile", "/home/me/Games.vtl", kIni));
    ASSERT_TRUE(writeSetting("field3", "f3", "Vendor", kIni));
    EXPECT_EQ(readSetting("CurrentFile", "KestrumFile", "", kIni),
              QStringLiteral("/home/me/Games.vtl"));
    EXPECT_EQ(readSetting("field3", "f3", "", kIni), QStringLiteral("Vendor"));
    // The second write has to keep what the first one stored. A new file gets plain line feeds,
    // and its sections stand in the order they were written.
    EXPECT_EQ(readRaw(configFile(kIni)),
              "[CurrentFile]\nKestrumFile=/home/me/Games.vtl\n[field3]\nf3=Vendor\n");
}

TEST_F(SettingsFileTest, HandWrittenFileReadsLiterally)
{
    writeRaw(configFile(kIni), "; my captions\r\n"
                               "[Field1]\r\n"
                               "F1 =   Name, Version  \r\n"
                               "[field2]\r\n"
                               "f2=Kind; or type\r\n"
                               "[field3]\r\n"
                               "f3=C:\\Tools\\new\r\n"
                               "f4=\r\n"
                               "f5=\"quoted\"\r\n"
                               "[field3]\r\n"
                               "f3=second section is ignored\r\n"
                               "[field9]\r\n"
                               ";f9=commented out\r\n"
                               "f9=a=b\r\n");
    // Section and key are matched without regard to case. Blanks around the key and at both ends
    // of the value are dropped, while the one after the comma stays.
    EXPECT_EQ(readSetting("field1", "f1", "", kIni), QStringLiteral("Name, Version"));
    // A semicolon starts a comment at the beginning of a line, not inside a value.
    EXPECT_EQ(readSetting("FIELD2", "F2", "", kIni), QStringLiteral("Kind; or type"));
    // Backslashes are ordinary characters: read as escapes, the "\n" in "\new" would become a line
    // break. The first of two sections with the same name wins.
    EXPECT_EQ(readSetting("field3", "f3", "", kIni), QStringLiteral("C:\\Tools\\new"));
    EXPECT_EQ(readSetting("field3", "f4", "default", kIni), QString()); // present but empty
    EXPECT_EQ(readSetting("field3", "f5", "", kIni), QStringLiteral("\"quoted\""));
    // The line is split at its first equals sign, so "f9=a=b" gives key f9 and value "a=b".
    EXPECT_EQ(readSetting("field9", "f9", "", kIni), QStringLiteral("a=b"));
    EXPECT_EQ(readSetting("field9", ";f9", "none", kIni), QStringLiteral("none"));
}

TEST_F(SettingsFileTest, WriteKeepsEverythingElse)
{
    const QByteArray before = "; my captions\r\n"
                              "[Field2]\r\n"
                              "F2=Kind\r\n"
                              "other=1\r\n"
                              "\r\n"
                              "; next\r\n"
                              "[CurrentFile]\r\n"
                              "KestrumFile=old.vtl\r\n";
    writeRaw(configFile(kIni), before);

    SettingsFile file(kIni);
    // An existing key is changed where it stands and keeps the file's spelling: "F2" stays in
    // capitals although "f2" was asked for. The blanks around "Genre" are trimmed.
    ASSERT_TRUE(file.setValue("field2", "f2", " Genre  "));
    // A new key joins its section after the last key, before the blank line and the "; next"
    // comment that lead to the following section.
    ASSERT_TRUE(file.setValue("field2", "f7", "new key"));
    // An unknown section goes to the end of the file, and an empty value is still written as
    // "f18=".
    ASSERT_TRUE(file.setValue("field18", "f18", ""));
    ASSERT_TRUE(file.save());
    // Added lines take over the CRLF endings the file already uses.
    EXPECT_EQ(readRaw(configFile(kIni)), "; my captions\r\n"
                                         "[Field2]\r\n"
                                         "F2=Genre\r\n"
                                         "other=1\r\n"
                                         "f7=new key\r\n"
                                         "\r\n"
                                         "; next\r\n"
                                         "[CurrentFile]\r\n"
                                         "KestrumFile=old.vtl\r\n"
                                         "[field18]\r\n"
                                         "f18=\r\n");
}

TEST_F(SettingsFileTest, LongValuesAreCutOnReadAndOtherCharactersSurvive)
{
    const QString longValue(1500, QLatin1Char('x'));
    ASSERT_TRUE(writeSetting("s", "k", longValue, kIni));
    EXPECT_EQ(readSetting("s", "k", "", kIni), longValue.left(kSettingsValueLimit));

    const QString path = QString::fromUtf8("/home/me/Sammlung \xc3\xa9t\xc3\xa9 €.vtl");
    ASSERT_TRUE(writeSetting("CurrentFile", "KestrumFile", path, kIni));
    EXPECT_EQ(readSetting("CurrentFile", "KestrumFile", "", kIni), path);

    // A file typed in the Windows character set (not UTF-8) still reads.
    writeRaw(configFile("hand.ini"), "[field1]\nf1=Caf\xe9 \x80\n");
    // Byte E9 followed by a blank is not valid UTF-8, so the text is taken as Windows-1252. Byte
    // 80 tells that set from Latin-1: it is the euro sign in the former and a control character in
    // the latter.
    EXPECT_EQ(readSetting("field1", "f1", "", "hand.ini"), QString::fromUtf8("Café €"));
}

TEST_F(SettingsFileTest, RefusesWhatWouldBreakTheFile)
{
    writeRaw(configFile(kIni), "[CurrentFile]\nKestrumFile=old.vtl\n");
    const QByteArray before = readRaw(configFile(kIni));
    // A path with a line break must not be able to plant another section or key.
    EXPECT_FALSE(writeSetting("CurrentFile", "KestrumFile", "x.vtl\n[field1]\nf1=Owned", kIni));
    // The closing bracket would end the section header early.
    EXPECT_FALSE(writeSetting("a]b", "k", "v", kIni));
    // Written out, this would be "k=x=v", which reads back as key k with value "x=v".
    EXPECT_FALSE(writeSetting("s", "k=x", "v", kIni));
    // A key that starts with a semicolon would turn its line into a comment.
    EXPECT_FALSE(writeSetting("s", ";k", "v", kIni));
    EXPECT_FALSE(writeSetting("s", "", "v", kIni));
    EXPECT_FALSE(writeSetting("", "k", "v", kIni));
    EXPECT_EQ(readRaw(configFile(kIni)), before);
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFile)
{
    writeRaw(configFile(kIni), "[field1]\nf1=Name\n");
    const QByteArray before = readRaw(configFile(kIni));

    // Limit the size of files this process may write: the new file cannot be written.
    bool written = true;
    {
        // The old file has 17 bytes and fits the limit, but the 500-character value does not. The
        // block ends the limit before the checks below run.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.isSet());
        written = writeSetting("field2", "f2", QString(500, QLatin1Char('y')), kIni);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(readRaw(configFile(kIni)), before);
    // The listing must hold the one name, so no partly written file may be left beside it.
    EXPECT_EQ(QDir(m_folder.file("config")).entryList(QDir::Files), QStringList{kIni});
}

TEST_F(SettingsFileTest, WhatCannotBeReadIsNeverOverwritten)
{
    // A folder where the file should be: it cannot be read, so it is not replaced.
    ASSERT_TRUE(QDir(m_folder.file("config")).mkdir(kIni));
    SettingsFile file(kIni);
    EXPECT_FALSE(file.isReadable());
    // The change is accepted in memory; the refusal comes at save().
    EXPECT_TRUE(file.setValue("s", "k", "v"));
    EXPECT_FALSE(file.save());
    EXPECT_TRUE(QFileInfo(configFile(kIni)).isDir());
}

// What stands where the settings file should be but is not one: never waited on, never read
// into memory, never replaced, and the reason is given.
TEST_F(SettingsFileTest, WhatIsNotASettingsFileIsNeitherReadNorReplacedAndSaysWhy)
{
    // make() builds the obstacle at the given path and returns false where the system will not
    // allow it; fault is the exact text expected from SettingsFile::fault().
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        const char *fault;
    };
    const std::vector<Case> cases = {
        {"a pipe, which would block the open",
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "not a regular file"},
        {"a link to an endless device",
         [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         "not a regular file"},
        {"a huge file (sparse, so the test stays small)",
         [](const QString &p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(1536) * 1024 * 1024);
         },
         "larger than 1024 KB"},
        {"a file just over the limit",
         [](const QString &p) {
             QFile f(p);
             // Padding to one byte past kSettingsFileLimit tests the boundary. The text before the
             // padding is a valid setting, so the size alone must cause the refusal.
             return f.open(QIODevice::WriteOnly) &&
                    f.write(QByteArray("[CurrentFile]\nKestrumFile=/x.vtl\n")
                                .leftJustified(kSettingsFileLimit + 1, ' ')) ==
                        kSettingsFileLimit + 1;
         },
         "larger than 1024 KB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = configFile(kIni);
        // Clears what the previous case left. For a link this removes the link itself, not the
        // device it points to.
        QFile::remove(path);
        if (!c.make(path)) {
            ADD_FAILURE() << "could not make the case here";
            continue;
        }
        const QFileInfo before(path);
        // Opening a pipe for reading waits until someone opens it for writing, so code that opened
        // before checking the file type would hang here instead of failing.
        SettingsFile file(kIni);
        EXPECT_FALSE(file.isReadable());
        EXPECT_EQ(file.fault(), QLatin1String(c.fault));
        EXPECT_EQ(file.value("CurrentFile", "KestrumFile", "default"), QStringLiteral("default"));
        EXPECT_TRUE(file.setValue("CurrentFile", "KestrumFile", "/y.vtl"));
        EXPECT_FALSE(file.save());
        EXPECT_FALSE(writeSetting("CurrentFile", "KestrumFile", "/y.vtl", kIni));
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }

    // At the limit it is still a settings file.
    QFile::remove(configFile(kIni));
    // The padding follows a line break and consists of semicolons, so it forms one long comment
    // line and the setting before it stays intact.
    writeRaw(
        configFile(kIni),
        QByteArray("[CurrentFile]\nKestrumFile=/x.vtl\n").leftJustified(kSettingsFileLimit, ';'));
    SettingsFile atLimit(kIni);
    EXPECT_TRUE(atLimit.isReadable());
    EXPECT_TRUE(atLimit.fault().isEmpty());
    EXPECT_EQ(atLimit.value("CurrentFile", "KestrumFile"), QStringLiteral("/x.vtl"));
}
