#pragma once

#include "reports/StoredPages.h"

class QWidget;

// The preview of a finished report run: the kept pages as thumbnails or one page zoomed, paged
// through by the user, who then prints or leaves without printing.

namespace vantrel::reports::gui {

// Shows the kept pages; true when the user chose Print (GLOBALRESPONSE 1), false for Exit.
bool REPORTPREVIEW(const StoredPages &pages, QWidget *parent = nullptr);

} // namespace vantrel::reports::gui
