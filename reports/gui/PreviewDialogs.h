#pragma once

#include <cstdint>

class QWidget;

// The preview's two small dialogs.

namespace vantrel::reports::gui::preview {

// "Jump to a Report Page": the page to show, `currentPage` when the dialog is cancelled.
int JUMPTOPAGE(int currentPage, int totalPages, QWidget *parent = nullptr);

// "Change the Report Display": its spin boxes edit `pagesAcross` and `pagesDown` directly, so
// a change holds however the dialog is left.
void SELECTDISPLAY(std::int32_t &pagesAcross, std::int32_t &pagesDown, QWidget *parent = nullptr);

} // namespace vantrel::reports::gui::preview
