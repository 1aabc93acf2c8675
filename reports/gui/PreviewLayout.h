#pragma once

#include "platform/gui/Layout.h"

#include <array>

// The layouts of the report preview and of its two dialogs, and the zoom modes its Zoom menu
// offers.

namespace vantrel::reports::gui::preview {

struct ZoomModeInfo {
    const char *item;      // use name of its Zoom menu item
    const char *menuText;  // the Zoom menu item
    const char *popupText; // the tool bar's pop-up item
    double modifier;       // factor on the page's natural size; 0 = follows the window width
    const char *statusText;
};

// The height of the preview's tool bar, the top of its page area (dialog units).
inline constexpr int kToolBarHeight = 18;

// In PreviewWindow::ZoomMode order.
const std::array<ZoomModeInfo, 7> &zoomModes();

// The preview of a report of `pageCount` pages.
vantrel::gui::WindowSpec previewLayout(int pageCount);
// "Jump to a Report Page" over a report of `pageCount` pages.
vantrel::gui::WindowSpec jumpToPageLayout(int pageCount);
// "Change the Report Display".
vantrel::gui::WindowSpec selectDisplayLayout();

} // namespace vantrel::reports::gui::preview
