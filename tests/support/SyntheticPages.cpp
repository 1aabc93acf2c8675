/*
 * Draws the requested number of pages as recorded pictures and collects them in a StoredPages that
 * the caller owns. Coordinates are thousandths of an inch, and a count of zero gives an empty set.
 */
#include "support/SyntheticPages.h"

#include <QFont>
#include <QPainter>
#include <QPicture>

namespace vantrel::testing {

std::unique_ptr<reports::StoredPages> syntheticPages(int count)
{
    auto pages = std::make_unique<reports::StoredPages>();
    for (int number = 1; number <= count; ++number) {
        QPicture picture;
        QPainter painter(&picture);
        QFont font(QStringLiteral("Liberation Sans"));
        // 36 * 1000 / 72 = 500 units, half an inch high.
        font.setPixelSize(36 * 1000 / 72); // 36 points in thousandths of an inch
        painter.setFont(font);
        painter.drawRect(QRectF(500, 500, 7500, 10000));
        painter.drawText(QRectF(500, 700, 7500, 1000), Qt::AlignHCenter,
                         QStringLiteral("Page %1").arg(number));
        // Ends the recording, so the picture is complete before it is appended.
        painter.end();
        pages->append(picture);
    }
    return pages;
}

} // namespace vantrel::testing
