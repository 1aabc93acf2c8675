/*
 * Paints one page from an image cache the view refers to but does not own, so the cache must
 * outlive it. setPage only notes the index and asks for a repaint; paintEvent then fetches the
 * image.
 */
#include "reports/gui/PageView.h"

#include "reports/PageImageCache.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantrel::reports::gui {

PageView::PageView(PageImageCache &images, QWidget *parent) : QWidget(parent), m_images(images)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPage(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    update();
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // The image is asked for in device pixels: a view of 200 by 100 at a ratio of 1.5 needs 300 by
    // 150.
    QImage image = m_images.image(m_index, (QSizeF(size()) * ratio).toSize());
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::white);
    } else {
        image.setDevicePixelRatio(ratio);
        // Only the exposed part: a page at 300% is far larger than the screen.
        const QRect exposed = event->rect();
        painter.drawImage(
            exposed, image,
            QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio));
    }
    painter.setPen(Qt::black);
    // One less each way, since the outline would otherwise fall outside the widget at the right
    // and bottom.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace vantrel::reports::gui
