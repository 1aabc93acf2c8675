/*
 * Returns a page's image from the cache, or draws it and keeps it. The pages are held by reference
 * and must outlive the cache, and the key holds just index and size, so changed pages need
 * clear().
 */
#include "reports/PageImageCache.h"

#include "reports/PagePainter.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace vantrel::reports {

PageImageCache::PageImageCache(const StoredPages &pages, qsizetype budgetBytes)
    : m_pages(pages), m_images(budgetBytes / 1024)
{}

QImage PageImageCache::image(int index, QSize pixelSize)
{
    if (index < 0 || index >= m_pages.count() || pixelSize.isEmpty())
        return {};
    const Key key{index, pixelSize.width(), pixelSize.height()};
    if (const QImage *cached = m_images.object(key))
        return *cached;
    auto drawn = std::make_unique<QImage>(pixelSize, QImage::Format_RGB32);
    drawn->fill(Qt::white);
    {
        QPainter painter(drawn.get());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        drawPage(painter, m_pages.page(index), m_pages.pageSizeThou(),
                 QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    }
    ++m_renderCount;
    // Taken before the insert, because QCache owns what it is given and deletes at once an object
    // that costs more than the whole budget. The copy shares the pixels.
    const QImage result = *drawn;
    // An image above the whole budget is still shown, only not kept.
    const qsizetype cost = std::max<qsizetype>(1, drawn->sizeInBytes() / 1024);
    m_images.insert(key, drawn.release(), cost);
    return result;
}

} // namespace vantrel::reports
