/*
 * Scales recorded pages into a rectangle on any paint device and writes a run of them as a PDF.
 * writePdf opens a replacement file, sets up the writer, draws each page through drawPage and
 * commits last, so the target path changes only after all pages are drawn.
 */
#include "reports/PagePainter.h"

#include "platform/store/WriteTargets.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace vantrel::reports {

// A null page or an empty page size draws nothing. The painter's state is saved and restored, so
// the scaling does not carry over to the next page.
void drawPage(QPainter &painter, const QPicture &page, QSizeF pageSizeThou, const QRectF &target)
{
    if (page.isNull() || pageSizeThou.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    // A QPicture replays its coordinates in the device's pixels scaled by the ratio of the
    // recording resolution to the device's; undo that so one unit stays one thousandth.
    const double dpiX = double(page.logicalDpiX()) / painter.device()->logicalDpiX();
    // For a page recorded at 96 dpi and drawn at 1200, Qt enlarges by 12.5 and this factor of 0.08
    // cancels it.
    const double dpiY = double(page.logicalDpiY()) / painter.device()->logicalDpiY();
    painter.scale(target.width() / pageSizeThou.width() * dpiX,
                  target.height() / pageSizeThou.height() * dpiY);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

// Call this before a painter begins on the writer, so the first page already has this size and
// resolution.
void setUpPdfWriter(QPdfWriter &writer, QSizeF pageSizeThou, const QString &path)
{
    writer.setPageSize(QPageSize(pageSizeThou / 1000.0, QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Vantrel"));
    writer.setTitle(QFileInfo(path).completeBaseName());
}

bool writePdf(const StoredPages &pages, const QString &path, int from, int to, QString *error,
              QPointF offsetThou)
{
    from = std::max(from, 1);
    to = std::min(to, pages.count());
    // Written under a temporary name and renamed into place: a failure leaves no half file.
    store::ReplacementFile file(path);
    if (const StoreError e = file.open(); e.code != 0) {
        if (error)
            *error = store::writeErrorText(e);
        return false;
    }
    {
        // Writer and painter live in this block, so both are gone before the file is committed.
        QPdfWriter writer(&file.device());
        setUpPdfWriter(writer, pages.pageSizeThou(), path);
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Cannot start the PDF");
            return false;
        }
        // Turns the offset into device pixels: on paper 8500 wide, 10200 pixels at 1200 dpi, an
        // offset of 100 becomes 120.
        const QRectF target(
            QPointF(offsetThou.x() * writer.width() / pages.pageSizeThou().width(),
                    offsetThou.y() * writer.height() / pages.pageSizeThou().height()),
            QSizeF(writer.width(), writer.height()));
        for (int page = from; page <= to; ++page) {
            // The writer already starts on a page, so a new one is needed only between pages.
            if (page > from)
                writer.newPage();
            drawPage(painter, pages.page(page - 1), pages.pageSizeThou(), target);
        }
        painter.end();
    }
    if (const StoreError e = file.commit(); e.code != 0) {
        if (error)
            *error = store::writeErrorText(e);
        return false;
    }
    return true;
}

} // namespace vantrel::reports
