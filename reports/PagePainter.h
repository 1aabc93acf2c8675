#pragma once

#include "reports/StoredPages.h"

#include <QRectF>
#include <QString>

class QPainter;
class QPdfWriter;

// One way of putting a stored page onto any device: the preview's images, the printer, a PDF.
// Pages are recorded in thousandths of an inch; drawPage scales them into the target rectangle
// (in the painter's own coordinates) and compensates the recording device's resolution, so text
// keeps its place and size on every device.

namespace vantrel::reports {

void drawPage(QPainter &painter, const QPicture &page, QSizeF pageSizeThou, const QRectF &target);

// A PDF writer set up for pages of that size: no margins, 1200 dpi, titled after the file.
void setUpPdfWriter(QPdfWriter &writer, QSizeF pageSizeThou, const QString &path);

// Writes pages `from` to `to` (1-based, inclusive; clamped to what exists) as a PDF, one PDF page
// per stored page at the stored page size. False with `error` set when the file cannot be written.
// An offset (thousandths of an inch, right and down) moves every page on its paper.
bool writePdf(const StoredPages &pages, const QString &path, int from, int to, QString *error,
              QPointF offsetThou = {});
inline bool writePdf(const StoredPages &pages, const QString &path, QString *error,
                     QPointF offsetThou = {})
{
    return writePdf(pages, path, 1, pages.count(), error, offsetThou);
}

} // namespace vantrel::reports
