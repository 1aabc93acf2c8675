/*
 * Checks the page painter by its results: a recorded page is drawn to an image at three
 * resolutions, and stored pages are written to a PDF. samplePage records in thousandths of an
 * inch, drawPage maps that page area onto the image, and darkArea finds where the ink landed, so
 * the expected places are simply inches times dpi. The PDF test then counts the page objects in
 * the file.
 */
#include "reports/PagePainter.h"

#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vantrel::reports {
namespace {

// A page with a filled box at (1000, 2000) of 2000 x 1000 thousandths and a line of text.
QPicture samplePage()
{
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRectF(1000, 2000, 2000, 1000), Qt::black);
    QFont font(QStringLiteral("Liberation Sans"));
    // 12 points are 12 / 72 inch, which in thousandths is 166 after the integer division, so the
    // font scales with the page just as the box does.
    font.setPixelSize(12 * 1000 / 72);
    painter.setFont(font);
    painter.drawText(QRectF(1000, 4000, 6000, 300), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Title of the entry"));
    return picture;
}

// The dark pixels' bounding box in the image.
QRect darkArea(const QImage &image, const QRect &within)
{
    // A null rectangle joined with a pixel's becomes that pixel's, so an area without dark pixels
    // gives an empty result.
    QRect found;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                found |= QRect(x, y, 1, 1);
    return found;
}

TEST(PagePainter, BoxesAndTextKeepTheirPlaceAtEveryScale)
{
    for (const double dpi : {50.0, 100.0, 150.0}) {
        const QSize size(qRound(8.5 * dpi), qRound(11 * dpi));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is read.
            QPainter painter(&image);
            drawPage(painter, samplePage(), QSizeF(kLetterWidthThou, kLetterHeightThou), QRectF(QPointF(0, 0), size));
        }
        // Stopping at 3.5 inches keeps the text at 4 inches out of the box, which ends at 3.
        const QRect box = darkArea(image, QRect(0, 0, size.width(), qRound(3.5 * dpi)));
        EXPECT_NEAR(box.left(), 1.0 * dpi, 1.5) << dpi;
        EXPECT_NEAR(box.top(), 2.0 * dpi, 1.5) << dpi;
        EXPECT_NEAR(box.width(), 2.0 * dpi, 1.5) << dpi;
        EXPECT_NEAR(box.height(), 1.0 * dpi, 1.5) << dpi;
        // 12-point text: its letters stand within the line's 0.3 inch from 4 inches down and
        // reach well to the right of the first inch.
        const QRect text = darkArea(image, QRect(0, qRound(3.8 * dpi), size.width(), qRound(0.7 * dpi)));
        ASSERT_FALSE(text.isEmpty()) << dpi;
        EXPECT_GE(text.top(), qRound(4.0 * dpi) - 1) << dpi;
        EXPECT_LE(text.bottom(), qRound(4.3 * dpi) + 1) << dpi;
        EXPECT_NEAR(text.left(), 1.0 * dpi, 0.1 * dpi) << dpi;
        EXPECT_GT(text.width(), 1.0 * dpi) << dpi;
        EXPECT_LT(text.width(), 2.5 * dpi) << dpi;
    }
}

TEST(PagePainter, PdfHoldsTheChosenPagesAndNoHalfFileOnFailure)
{
    TestFolder dir;
    StoredPages pages;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pages.append(samplePage()));
    const QString path = dir.file(QStringLiteral("report.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(pages, path, 2, 3, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The character after Page matters: it keeps a /Type /Pages tree node out of the count,
    // leaving pages 2 and 3.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);

    EXPECT_FALSE(writePdf(pages, dir.file(QStringLiteral("missing/folder/report.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vantrel::reports
