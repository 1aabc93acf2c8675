#include "reports/StoredPages.h"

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
        made.push_back(pageWithText(QStringLiteral("Page %1").arg(i + 1).repeated(i + 1)));
        ASSERT_TRUE(pages.append(made.back()));
    }
    ASSERT_EQ(pages.count(), 5);
    for (int i : {4, 0, 2, 3, 1}) {
        const QPicture back = pages.page(i);
        ASSERT_EQ(back.size(), made[i].size()) << "page " << i;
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
    pages.clear();
    EXPECT_EQ(pages.count(), 0);
    const QPicture second = pageWithText(QStringLiteral("two"));
    ASSERT_TRUE(pages.append(second));
    EXPECT_EQ(pages.page(0).size(), second.size());
}

} // namespace
} // namespace vantrel::reports
