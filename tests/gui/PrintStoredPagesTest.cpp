#include "reports/gui/PrintStoredPages.h"

#include "support/ScriptedPlatform.h"
#include "support/SyntheticPages.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Button = vantrel::Button;
using vantrel::ScriptedPlatform;
using vantrel::reports::gui::printStoredPages;
using vantrel::testing::syntheticPages;

namespace {

// Points the print system's client at a scheduler that does not exist, so no printer is
// installed as far as the program can tell.
class NoPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("CUPS_SERVER", QFile::encodeName(folder.file("no-scheduler.sock")));
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "a default printer is still reachable";
    }
    void TearDown() override { qunsetenv("CUPS_SERVER"); }

    TestFolder folder;
    ScriptedPlatform scripted;
};

TEST_F(NoPrinterTest, PrintOffersAPdfInstead)
{
    auto pages = syntheticPages(2);
    const QString path = folder.file("instead.pdf");
    scripted.answerMessage(Button::Yes);
    scripted.answerFile(path);
    EXPECT_TRUE(printStoredPages(*pages));
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].icon, vantrel::MessageIcon::Question);
    EXPECT_TRUE(scripted.messages[0].text.contains("No printer"));
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_TRUE(scripted.fileDialogs[0].save);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(NoPrinterTest, DecliningThePdfOrItsFileSavesNothing)
{
    auto pages = syntheticPages(2);
    scripted.answerMessage(Button::No);
    EXPECT_FALSE(printStoredPages(*pages));
    EXPECT_TRUE(scripted.fileDialogs.empty());

    scripted.answerMessage(Button::Yes);
    scripted.answerFile(QString()); // the file dialog cancelled
    EXPECT_FALSE(printStoredPages(*pages));
    EXPECT_FALSE(QFile::exists(folder.file("Report.pdf")));
}

// Save as PDF onto a FIFO is refused before anything is written (a write would block or
// replace it); onto a link, the link itself gives way to the PDF and what it pointed at
// stays as it was.
TEST(SavePagesAsPdf, NeverWritesOntoAPipeOrThroughALink)
{
    TestFolder folder;
    ScriptedPlatform scripted;
    auto pages = syntheticPages(1);
    const QString pipe = folder.file("pipe.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString path = pipe;
    scripted.answerFile(pipe);
    EXPECT_FALSE(vantrel::reports::gui::savePagesAsPdf(*pages, path));
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].icon, vantrel::MessageIcon::Stop);
    EXPECT_TRUE(scripted.messages[0].text.contains("not a regular file"));
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());

    writeBytes(folder.file("notes.txt"), "my notes\n");
    const QString link = folder.file("link.pdf");
    ASSERT_TRUE(QFile::link("notes.txt", link));
    scripted.answerFile(link);
    EXPECT_TRUE(vantrel::reports::gui::savePagesAsPdf(*pages, path));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(link).substr(0, 4), "%PDF");
    EXPECT_EQ(readBytes(folder.file("notes.txt")), "my notes\n");
}

} // namespace
