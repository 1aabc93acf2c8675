#pragma once

#include "reports/PageModel.h"

#include <QPicture>

class QPainter;

// Draws a page of the page model. The painter works in thousandths of an inch from the
// paper's top-left corner; renderPage records the page that way for StoredPages.

namespace vantrel::reports {

void paintPage(QPainter &painter, const Page &page);
QPicture renderPage(const Page &page);

} // namespace vantrel::reports
