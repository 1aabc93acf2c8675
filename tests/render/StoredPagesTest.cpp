/*
 * Checks that StoredPages gives back what was appended to it, whether a page came in as a recorded
 * QPicture or as a Page model. Pictures are compared by their bytes, models by the bytes that
 * pageBytes makes of them. The last test damages such bytes in several ways and expects
 * pageFromBytes to refuse them.
 */
#include "reports/StoredPages.h"

#include "reports/PageRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vantrel::reports {
namespace {

QPicture pageWithText(const QString &text)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.drawText(QPointF(500, 500), text);
    painter.drawRect(QRectF(250, 250, 8000, 10500));
    return picture;
}

TEST(StoredPages, PagesComeBackAsTheyWereStoredInAnyOrder)
{
    StoredPages pages;
    EXPECT_TRUE(pages.isEmpty());
    std::vector<QPicture> made;
    for (int i = 0; i < 5; ++i) {
        // The text grows with the page: "Page 1", then "Page 2Page 2", and so on. Pages that were
        // mixed up or cut short therefore differ in size as well as in content.
        made.push_back(pageWithText(QStringLiteral("Page %1").arg(i + 1).repeated(i + 1)));
        ASSERT_TRUE(pages.append(made.back()));
    }
    ASSERT_EQ(pages.count(), 5);
    // Starts with the last page and jumps back and forth, so reading cannot depend on the order of
    // writing.
    for (int i : {4, 0, 2, 3, 1}) {
        const QPicture back = pages.page(i);
        ASSERT_EQ(back.size(), made[i].size()) << "page " << i;
        // QPicture has no comparison operator, so the recorded bytes are compared.
        EXPECT_EQ(QByteArray(back.data(), back.size()), QByteArray(made[i].data(), made[i].size()));
    }
    EXPECT_EQ(pages.pageSizeThou(), QSizeF(kLetterWidthThou, kLetterHeightThou));
}

TEST(StoredPages, OutOfRangeGivesAnEmptyPageAndClearStartsOver)
{
    StoredPages pages;
    EXPECT_TRUE(pages.page(0).isNull());
    ASSERT_TRUE(pages.append(pageWithText(QStringLiteral("one"))));
    EXPECT_TRUE(pages.page(1).isNull());
    EXPECT_TRUE(pages.page(-1).isNull());
    // Clearing also starts the numbering again: the next page appended is page 0.
    pages.clear();
    EXPECT_EQ(pages.count(), 0);
    const QPicture second = pageWithText(QStringLiteral("two"));
    ASSERT_TRUE(pages.append(second));
    EXPECT_EQ(pages.page(0).size(), second.size());
}

// Holds one text, one line, one box and one image, so each of these kinds goes through the
// conversion to bytes and back. The text has a letter outside ASCII and a line break, and the
// image names a file that need not exist, since the model holds just its path.
Page modelPage()
{
    Page page;
    page.number = 7;
    page.items.push_back(PageText{QRectF(1000, 1000, 3000, 300), QStringLiteral("Caf\u00e9 line 1\nline 2"),
                                  arial(9, true, true, kMaroon), Justify::Right, kLightYellow});
    page.items.push_back(PageLine{QLineF(1000, 2000, 7000, 2000), 2, Qt::black});
    page.items.push_back(PageBox{QRectF(10, 20, 300, 400), Qt::black, kLightYellow, 3});
    page.items.push_back(PageImage{QRectF(1, 2, 3, 4), QStringLiteral("/no/such/picture.gif")});
    return page;
}

// Wraps each pair of items in a page of its own, numbered 0, and compares the bytes. A property
// that pageBytes left out would go unnoticed here, which is why the test below also checks the
// font directly.
bool samePage(const Page &a, const Page &b)
{
    // Equal counts are needed before the loop, which indexes both lists with the same `i`.
    if (a.number != b.number || a.items.size() != b.items.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (pageBytes(Page{0, {a.items[i]}}) != pageBytes(Page{0, {b.items[i]}}))
            return false;
    return true;
}

TEST(StoredPages, AReportsPagesAreKeptAsTheirModelsAndDrawnFromThem)
{
    StoredPages pages;
    const Page page = modelPage();
    ASSERT_TRUE(pages.append(page));
    ASSERT_TRUE(pages.append(pageWithText(QStringLiteral("drawn"))));
    const std::optional<Page> back = pages.model(0);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(samePage(*back, page));
    EXPECT_EQ(back->texts().at(0)->font, arial(9, true, true, kMaroon));
    // The picture to draw is the one the page model makes.
    EXPECT_EQ(pages.page(0).size(), renderPage(page).size());
    EXPECT_FALSE(pages.model(1).has_value()); // kept as a picture
    EXPECT_FALSE(pages.page(1).isNull());
}

TEST(StoredPages, BytesThatAreNoWholePageGiveNoPage)
{
    const QByteArray bytes = pageBytes(modelPage());
    // The undamaged bytes must be accepted first, or the refusals below would prove nothing.
    ASSERT_TRUE(pageFromBytes(bytes).has_value());
    // Nothing at all, a piece that ends before the item count at offset 8, half the page, and all
    // but the last byte.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(pageFromBytes(bytes.left(cut)).has_value()) << cut;
    QByteArray longer = bytes;
    longer.append('x');
    EXPECT_FALSE(pageFromBytes(longer).has_value());
    QByteArray wrongKind = pageBytes(Page{1, {PageLine{}}});
    wrongKind[12] = char(9); // after the mark, the number and the count: the item's kind
    EXPECT_FALSE(pageFromBytes(wrongKind).has_value());
    QByteArray hugeCount = pageBytes(Page{1, {}});
    // The count starts at offset 8. This page has no items, so no bytes follow to back the raised
    // count.
    hugeCount[8] = char(0x7F); // a count of more items than bytes
    EXPECT_FALSE(pageFromBytes(hugeCount).has_value());
}

} // namespace
} // namespace vantrel::reports
