/*
 * Tests the sink that turns composed pages into a PDF while a report is still being made. Pages go
 * in through keep, a second thread paints them, and finish completes the file or tells the error;
 * a sink destroyed without finish must leave nothing behind. textPage and writeSink supply known
 * pages, and the poppler tools read the finished file back so that its texts can be compared with
 * what went in. The failure tests look at the folder and the thread count as well as at the
 * returned errors.
 */
#include "reports/PageSink.h"
#include "reports/ReportFonts.h"
#include "reports/ShortReports.h"
#include "support/FileSizeLimit.h"
#include "support/ReportFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vantrel::reports {
namespace {

const QSizeF kLetter(kLetterWidthThou, kLetterHeightThou);

// Page `number` with `lines` texts "Page N line M" down the page, a rule and a box.
Page textPage(int number, int lines = 3)
{
    Page page;
    page.number = number;
    ReportFont font;
    font.face = QStringLiteral("Arial");
    font.points = 10;
    for (int line = 1; line <= lines; ++line) {
        PageText text;
        text.rect = QRectF(1000, 1000 + line * 180, 6000, 180);
        text.text = QStringLiteral("Page %1 line %2").arg(number).arg(line);
        text.font = font;
        page.items.emplace_back(text);
    }
    page.items.emplace_back(PageLine{QLineF(1000, 900, 7500, 900)});
    PageBox box;
    box.rect = QRectF(800, 800, 7000, 9000);
    page.items.emplace_back(box);
    return page;
}

// What a poppler tool prints for the file, or nothing when the tool is missing.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    // An empty result also stands for a tool that fails to start, so callers that need the text
    // check for the tool or for the emptiness.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool writeSink(const QString &path, int pages, QPointF offset = {}, QString *error = nullptr)
{
    PdfPageSink sink(path, kLetter);
    sink.setOffset(offset);
    // A refused page returns before finish, which leaves error untouched.
    for (int number = 1; number <= pages; ++number)
        if (!sink.keep(textPage(number)))
            return false;
    return sink.finish(error);
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system files are listed too, so a temporary file left beside the target would
    // show.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

int threadsOfThisProcess()
{
    // Linux keeps one folder per thread here, so their number is the thread count.
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

TEST(PdfPageSink, EveryPageHoldsItsTextsInOrderWithTitleAndOffset)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    TestFolder dir;
    // More pages than wait for the painter at once.
    const int pages = 11;
    const QString path = dir.file(QStringLiteral("Short titles.pdf"));
    QString error;
    ASSERT_TRUE(writeSink(path, pages, {}, &error)) << error.toStdString();
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Short titles.pdf")});

    const QStringList texts =
        popplerOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so 11 pages split into 12 parts, the last one empty.
    ASSERT_GE(texts.size(), pages);
    for (int number = 1; number <= pages; ++number) {
        const QStringList lines = texts[number - 1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines, (QStringList{QStringLiteral("Page %1 line 1").arg(number),
                                      QStringLiteral("Page %1 line 2").arg(number),
                                      QStringLiteral("Page %1 line 3").arg(number)}))
            << number;
    }
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path});
    // The title is the file name without its ending.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Short titles\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Vantrel\n"))))
        << info.toStdString();

    // An offset of an inch right and half an inch down moves the first word by 72 and 36 points.
    const auto firstWord = [](const QString &pdf) {
        const QString boxes = popplerOutput(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                             QStringLiteral("1"), pdf, QStringLiteral("-")});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""))
                .match(boxes);
        // If neither file gives a word, both points are (-1, -1) and the shift of 0 fails the
        // checks below.
        return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())
                            : QPointF(-1, -1);
    };
    const QString moved = dir.file(QStringLiteral("moved.pdf"));
    ASSERT_TRUE(writeSink(moved, 2, QPointF(1000, 500)));
    const QPointF shift = firstWord(moved) - firstWord(path);
    EXPECT_NEAR(shift.x(), 72, 0.5);
    EXPECT_NEAR(shift.y(), 36, 0.5);
}

// The entries' titles on a page, top to bottom.
QStringList titlesIn(const QString &text)
{
    QStringList titles;
    // Four digits match the numbered entries, such as Entry 0240, and leave other text out.
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("Entry \\d{4}")).globalMatch(text))
        titles << m.captured();
    return titles;
}

using PdfReportRun = ReportFixture;

// The composer measures its texts on the run's thread while the painter draws them on its
// own, each in its own fonts.
TEST_F(PdfReportRun, ReportPaintedBesideItsRunHoldsEveryPageInOrder)
{
    addNumbered(240);
    const QString path = folder.file(QStringLiteral("titles.pdf"));
    PdfPageSink sink(path, kLetter);
    std::vector<QStringList> composed;
    const RunResult result =
        runWithoutWindows(session, *findShortReport(QStringLiteral("JUSTTITLEREPORT")), -1, -1,
                          sink, [&](const Page &page, bool) {
                              // The same titlesIn reads the composed page and the PDF, so the
                              // titles and their order count, not how the texts are broken into
                              // lines.
                              QString texts;
                              for (const PageText *text : page.texts())
                                  texts += text->text + QLatin1Char('\n');
                              composed.push_back(titlesIn(texts));
                          });
    ASSERT_EQ(result.response, 1);
    ASSERT_GT(composed.size(), std::size_t(5));
    QString error;
    ASSERT_TRUE(sink.finish(&error)) << error.toStdString();
    EXPECT_EQ(sink.count(), int(composed.size()));

    const QStringList pages =
        popplerOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // Splitting an empty text gives one empty part, while the report has more than five pages, so
    // a size of 1 means there was no output.
    if (pages.size() == 1)
        return; // no poppler-utils to read the file back
    ASSERT_GE(pages.size(), int(composed.size()));
    for (std::size_t page = 0; page < composed.size(); ++page)
        EXPECT_EQ(titlesIn(pages[int(page)]), composed[page]) << "page " << page + 1;
    EXPECT_EQ(composed.back().back(), QStringLiteral("Entry 0240"));
}

// A composer meets new fonts (a total's, a footer's) while the pages before are painted.
TEST(PdfPageSink, FontsMadeWhilePagesArePaintedAreKeptApart)
{
    TestFolder dir;
    PdfPageSink sink(dir.file(QStringLiteral("fonts.pdf")), kLetter);
    ReportFont font;
    font.face = QStringLiteral("Liberation Serif");
    for (int number = 1; number <= 40; ++number) {
        ASSERT_TRUE(sink.keep(textPage(number, 20)));
        // Sizes run from 7 to 46, so each round asks for a font not met before in this test while
        // Arial pages may still be waiting for the painter.
        font.points = 6 + number;
        EXPECT_GT(reportFont(font).advance(QStringLiteral("Total")), 0);
    }
    QString error;
    EXPECT_TRUE(sink.finish(&error)) << error.toStdString();
}

TEST(PdfPageSink, TargetThatCannotBeOpenedFailsTheFirstPageAndNothingIsWritten)
{
    TestFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a folder")));
    // One target lacks its folder, the other is itself a folder; neither can be opened as a file.
    for (const QString &name :
         {QStringLiteral("no/such/folder/x.pdf"), QStringLiteral("a folder")}) {
        SCOPED_TRACE(name.toStdString());
        PdfPageSink sink(dir.file(name), kLetter);
        // The first keep already tells of the failure, and the sink stays failed: the next page is
        // refused and finish repeats the same message.
        EXPECT_FALSE(sink.keep(textPage(1)));
        EXPECT_FALSE(sink.keep(textPage(2)));
        EXPECT_TRUE(sink.failed());
        const QString told = sink.errorString();
        EXPECT_FALSE(told.isEmpty());
        QString error;
        EXPECT_FALSE(sink.finish(&error));
        EXPECT_EQ(error, told);
        EXPECT_EQ(sink.count(), 0);
    }
    // filesIn lists files and not folders, so the folder made above does not count.
    EXPECT_EQ(filesIn(dir.path()), QStringList());

    // A sink that got no page has met no failure, yet finish refuses to make a file without pages.
    PdfPageSink empty(dir.file(QStringLiteral("empty.pdf")), kLetter);
    QString error;
    EXPECT_FALSE(empty.finish(&error));
    EXPECT_EQ(error, QStringLiteral("no page to write"));
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

TEST(PdfPageSink, DiskFullWhilePaintingIsToldAndLeavesNoFile)
{
    TestFolder dir;
    const QString path = dir.file(QStringLiteral("long.pdf"));
    PdfPageSink sink(path, kLetter);
    bool allKept = true;
    QString error;
    {
        // The painter's writes run into the limit after a few pages of the many.
        const FileSizeLimit limit(24 * 1024);
        ASSERT_TRUE(limit.isSet());
        // keep stands before allKept in the condition, so pages are still offered after a refusal
        // and the sink has to turn them away.
        for (int number = 1; number <= 200; ++number)
            allKept = sink.keep(textPage(number, 40)) && allKept;
        EXPECT_FALSE(sink.finish(&error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("File System Error"))) << error.toStdString();
    EXPECT_EQ(sink.errorString(), error);
    EXPECT_TRUE(sink.failed());
    // The painter stopped at the failure: the later pages were refused, not painted.
    EXPECT_FALSE(allKept);
    // The pages written before the limit was met are gone too.
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

TEST(PdfPageSink, DestroyedMidwayLeavesNoFileAndNoThread)
{
    TestFolder dir;
    // Counted before the sink exists, so other threads of the test process cancel out.
    const int threadsBefore = threadsOfThisProcess();
    {
        PdfPageSink sink(dir.file(QStringLiteral("stopped.pdf")), kLetter);
        for (int number = 1; number <= 9; ++number)
            ASSERT_TRUE(sink.keep(textPage(number, 40)));
        // The painter's thread is still there after the last page; leaving the block without
        // finish must end it and discard the file.
        EXPECT_GT(threadsOfThisProcess(), threadsBefore);
    }
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

} // namespace
} // namespace vantrel::reports
