/*
 * Prints bands of hand-made layouts through a ReportComposer and checks where the texts land on
 * the pages that come out; the last test draws a page model to an image and reads pixels instead.
 * A position on a page is a control's offset plus its band's place in the detail area, in
 * thousandths of an inch. A test prints its bands in order and calls endLastPage before it looks
 * at the pages, which are collected through the composer's page observer. Expected widths and
 * heights of wrapped text come from the font metrics, not from fixed numbers.
 */
#include "reports/PageRenderer.h"
#include "reports/PagePainter.h"
#include "reports/ReportComposer.h"
#include "reports/ReportFonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

// Collects every page the composer makes.
struct Composed {
    // The order of these members matters: `sink` is built from `kept`, and `composer` from
    // `layout`, `captions` and `sink`, so they have to stay above it.
    ReportLayout layout;
    FieldCaptions captions;
    StoredPages kept;
    StoredPagesSink sink{kept};
    std::vector<Page> pages;
    ReportComposer composer;

    explicit Composed(ReportLayout made) : layout(std::move(made)), composer(layout, captions, sink)
    {
        // The observer keeps `this`, so a Composed has to stay where it was made. Pages are copied
        // in whatever the flag says.
        composer.setPageObserver([this](const Page &page, bool) { pages.push_back(page); });
    }
};

// A listing band: a title, a growing notes box and a label under it.
ReportLayout notesLayout()
{
    ReportLayout layout;
    // The area spans 1000 to 4000, enough for five bands of 600 that have not grown.
    layout.detailArea = QRectF(1000, 1000, 6000, 3000);
    ReportBand band;
    band.name = QStringLiteral("detail");
    band.rect = QRectF(0, 0, 6000, 600);
    // Offsets count from the band's corner. The label's top, 400, is below the notes box's top,
    // 300, so it has to move down by as much as the box grows.
    band.controls = {
        ReportControl::value(50, 50, 3000, 200, Field::TITLE, "s45", arial(9, true)),
        ReportControl::value(200, 300, 2000, kOwnSize, Field::CONTENTS, nullptr, arial(8, false, true)).growing(),
        ReportControl::fixed(200, 400, kOwnSize, kOwnSize, QStringLiteral("Extras:"), arial(8, true, true)),
    };
    layout.bands.push_back(band);
    return layout;
}

TEST(ReportComposer, GrowingBoxWrapsMovesWhatIsBelowAndTakesTheBandToTheNextPage)
{
    Composed c(notesLayout());
    const QFontMetricsF &notes = reportMetrics(arial(8, false, true));
    EntryRecord record;
    record.setText(Field::TITLE, "Short notes");
    record.setText(Field::CONTENTS, "One line");
    c.composer.printBand(QStringLiteral("detail"), record);

    record.setText(Field::TITLE, "Long notes");
    // Line breaks start lines; long paragraphs wrap at the box's width.
    std::string text = "First line\r\nSecond line\r\n";
    for (int i = 0; i < 15; ++i)
        text += "wrapping words ";
    record.setText(Field::CONTENTS, text);
    c.composer.printBand(QStringLiteral("detail"), record);
    c.composer.printBand(QStringLiteral("detail"), record);
    c.composer.endLastPage();

    ASSERT_EQ(c.pages.size(), 2u);
    const Page &first = c.pages[0];
    std::vector<const PageText *> extras;
    std::vector<const PageText *> boxes;
    for (const PageText *t : first.texts()) {
        if (t->text == QStringLiteral("Extras:"))
            extras.push_back(t);
        // A wrapped text is one item with line feeds between its lines, so the long notes are
        // found by how they start.
        if (t->text.startsWith(QStringLiteral("First line")) || t->text == QStringLiteral("One line"))
            boxes.push_back(t);
    }
    ASSERT_EQ(extras.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    // One line needs no more than its own height: the band keeps its 600.
    EXPECT_EQ(extras[0]->rect.top(), 1400);
    EXPECT_EQ(boxes[1]->rect.top(), 1000 + 600 + 300);
    const QStringList lines = boxes[1]->text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("First line"));
    EXPECT_EQ(lines[1], QStringLiteral("Second line"));
    for (const QString &line : lines)
        EXPECT_LE(notes.horizontalAdvance(line), 2000.5) << line.toStdString();
    // The first line takes the font's height and each further one a line spacing: six lines grow
    // the box by five spacings, and the label moves down by the same amount.
    const double growth = (lines.size() - 1) * notes.lineSpacing();
    EXPECT_NEAR(boxes[1]->rect.height(), growth + notes.height(), 0.01);
    EXPECT_NEAR(extras[1]->rect.top(), 1000 + 600 + 400 + growth, 0.01);
    // The third band no longer fits under the second: it starts the next page.
    EXPECT_NE(c.pages[1].findText(QStringLiteral("Long notes")), nullptr);
    // A band that fits a page by itself is moved whole, so its title is at 1000 + 50 on the new
    // page.
    EXPECT_EQ(c.pages[1].findText(QStringLiteral("Long notes"))->rect.top(), 1050);
}

// Every text line of the pages, top to bottom, page by page.
QStringList allLines(const std::vector<Page> &pages)
{
    QStringList lines;
    for (const Page &page : pages) {
        std::vector<const PageText *> texts = page.texts();
        // Stable, so texts with the same top keep the page's own order.
        std::stable_sort(texts.begin(), texts.end(),
                         [](const PageText *a, const PageText *b) { return a->rect.top() < b->rect.top(); });
        for (const PageText *t : texts)
            lines << t->text.split(QLatin1Char('\n'));
    }
    return lines;
}

TEST(ReportComposer, BandTallerThanThePageGoesOnBelowTheNextHeadersInWholeLines)
{
    ReportLayout layout = notesLayout(); // detail area 1000 to 4000
    ReportBand header;
    header.rect = QRectF(1000, 300, 6000, 500);
    header.controls = {ReportControl::fixed(0, 0, kOwnSize, kOwnSize, QStringLiteral("Heading"), arial(9))};
    layout.pageHeader = header;
    Composed c(layout);
    const QFontMetricsF &metrics = reportMetrics(arial(8, false, true));
    EntryRecord record;
    // No notes are set yet, so this band prints just its title and label.
    record.setText(Field::TITLE, "First");
    c.composer.printBand(QStringLiteral("detail"), record); // 600 of the 3000 taken
    record.setText(Field::TITLE, "Very long notes");
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    record.setText(Field::CONTENTS, text);
    c.composer.printBand(QStringLiteral("detail"), record);
    record.setText(Field::TITLE, "After");
    // The record is reused; without this the 60 lines would be printed again.
    record.setText(Field::CONTENTS, "");
    c.composer.printBand(QStringLiteral("detail"), record);
    c.composer.endLastPage();

    ASSERT_GE(c.pages.size(), 3u); // 60 lines are more than two pages hold
    // It starts in the room the first band left, its title and first lines on page 1.
    EXPECT_EQ(c.pages[0].findText(QStringLiteral("Very long notes"))->rect.top(), 1650);
    // Every line once, in order; the label under the notes follows the last of them.
    QStringList expected{QStringLiteral("Heading"), QStringLiteral("First"), QStringLiteral("Extras:"),
                         QStringLiteral("Very long notes")};
    const QStringList lines = allLines(c.pages);
    QStringList notes;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("Line ")))
            notes << line;
    ASSERT_EQ(notes.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(notes[i], QStringLiteral("Line %1").arg(i));
    // The search starts at the last line because the first band printed the same label earlier.
    // Finding the label directly after it also shows that the closing line break adds no blank
    // line.
    EXPECT_EQ(lines.indexOf(QStringLiteral("Extras:"), lines.indexOf(QStringLiteral("Line 59"))),
              lines.indexOf(QStringLiteral("Line 59")) + 1);
    for (const Page &page : c.pages) {
        EXPECT_NE(page.findText(QStringLiteral("Heading")), nullptr);
        for (const PageText *t : page.texts()) {
            if (t->text == QStringLiteral("Heading"))
                continue;
            // Within the detail area, below the header, and no line cut in half.
            EXPECT_GE(t->rect.top(), 1000);
            // The bottom of the last line: a text of n lines has n - 1 line feeds, each worth one
            // spacing, plus the height of one line.
            EXPECT_LE(t->rect.top() + (t->text.count(QLatin1Char('\n'))) * metrics.lineSpacing() + metrics.height(),
                      4000.01);
        }
    }
    // The continued text starts at the top of the next page's detail area.
    bool continuedAtTop = false;
    // The rest of the text starts at exactly 1000, without the 300 the box has inside its band.
    for (const PageText *t : c.pages[1].texts())
        continuedAtTop = continuedAtTop || (t->text.startsWith(QStringLiteral("Line ")) && t->rect.top() == 1000);
    EXPECT_TRUE(continuedAtTop);
    // The next band follows where the continued one ended.
    EXPECT_NE(c.pages.back().findText(QStringLiteral("After")), nullptr);
    for (std::size_t i = 0; i < c.pages.size(); ++i)
        EXPECT_EQ(c.pages[i].number, int(i) + 1);
}

TEST(ReportComposer, CellsGoAcrossWhileTheyFitThenDownThenToANewSheet)
{
    ReportLayout labels;
    labels.detailArea = QRectF(150, 500, 8500, 11000);
    ReportBand cell;
    cell.name = QStringLiteral("detail");
    // Three cells take 8406 of the 8500 across and a fourth would need 11208; 11000 down gives 11
    // rows, so 33 labels fill a sheet and the 34th starts another.
    cell.rect = QRectF(0, 0, 2802, 1000);
    cell.controls = {ReportControl::value(73, 135, 2573, 198, Field::TITLE, "s45", arial(9, true, true))};
    labels.bands.push_back(cell);
    Composed c(labels);
    EntryRecord record;
    for (int i = 1; i <= 34; ++i) {
        record.setText(Field::TITLE, "Label " + std::to_string(i));
        c.composer.printBand(QStringLiteral("detail"), record);
    }
    c.composer.endLastPage();
    ASSERT_EQ(c.pages.size(), 2u); // 11 rows of 3 on a sheet
    auto at = [&](int page, const char *title) { return c.pages[page].findText(QString::fromLatin1(title))->rect.topLeft(); };
    EXPECT_EQ(at(0, "Label 1"), QPointF(150 + 73, 500 + 135));
    EXPECT_EQ(at(0, "Label 3"), QPointF(150 + 2 * 2802 + 73, 500 + 135));
    EXPECT_EQ(at(0, "Label 4"), QPointF(150 + 73, 1500 + 135));
    EXPECT_EQ(at(0, "Label 33"), QPointF(150 + 2 * 2802 + 73, 500 + 10 * 1000 + 135));
    EXPECT_EQ(at(1, "Label 34"), QPointF(150 + 73, 500 + 135));
    EXPECT_EQ(c.pages[1].number, 2);
}

TEST(ReportComposer, TextWiderThanItsBoxIsCutAtItsEdge)
{
    ReportLayout layout;
    ReportBand band;
    band.name = QStringLiteral("detail");
    band.rect = QRectF(0, 0, 6000, 300);
    // Not growing, so the text is cut rather than wrapped.
    band.controls = {ReportControl::value(0, 0, 1000, 200, Field::TITLE, "s45", arial(9))};
    layout.bands.push_back(band);
    Composed c(layout);
    EntryRecord record;
    record.setText(Field::TITLE, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    c.composer.printBand(QStringLiteral("detail"), record);
    c.composer.endLastPage();
    const PageText *text = c.pages.at(0).texts().at(0);
    EXPECT_TRUE(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW").startsWith(text->text));
    EXPECT_LE(reportMetrics(arial(9)).horizontalAdvance(text->text), 1000);
    // Together with the check above this pins the cut to the last letter that fits; an empty text
    // would pass the other two.
    EXPECT_GT(reportMetrics(arial(9)).horizontalAdvance(text->text + QLatin1Char('W')), 1000);
}

TEST(PageRenderer, DrawsBoxesTextsAndLinesWhereThePageModelPutsThem)
{
    Page page;
    page.items.push_back(PageBox{QRectF(1000, 1000, 3000, 500), Qt::black, kLightYellow, 3});
    page.items.push_back(PageLine{QLineF(1000, 3000, 7000, 3000), 30, Qt::black});
    page.items.push_back(PageText{QRectF(1000, 4000, 3000, 300), QStringLiteral("Right"), arial(20), Justify::Right, {}});
    const QPicture picture = renderPage(page);

    // One pixel is ten units, so the box from 1000 to 4000 covers pixels 100 to 400.
    const double dpi = 100;
    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to be destroyed before the pixels are read, hence the block.
        QPainter painter(&image);
        drawPage(painter, picture, QSizeF(8500, 11000), QRectF(0, 0, 850, 1100));
    }
    EXPECT_EQ(image.pixelColor(250, 125), kLightYellow);                  // inside the box
    // A pen of 3 units is 0.3 of a pixel, so the border has to be darker than the paper but need
    // not be black.
    EXPECT_LT(qGray(image.pixel(int(1.0 * dpi), int(1.25 * dpi))), 230); // its thin border
    EXPECT_LT(qGray(image.pixel(500, 300)), 100);                        // the line
    // Right-justified text ends at the box's right edge (4 inches), not before its middle.
    int left = 850, right = 0;
    for (int y = 400; y < 430; ++y)
        for (int x = 0; x < 850; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(right, 400, 3);
    EXPECT_GT(left, 250);
}

} // namespace
