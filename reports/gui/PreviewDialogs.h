#pragma once

#include <QFont>

class QWidget;

// The preview's two small dialogs.

namespace vantrel::reports::gui::preview {

// The font of the preview and its dialogs (MS Sans Serif 10 as their layouts name it).
QFont previewFont();

// "Jump to a Report Page": the page to show, `currentPage` when the dialog is cancelled.
int JUMPTOPAGE(int currentPage, int totalPages, QWidget *parent = nullptr);

// "Change the Report Display": its spin boxes edit `pagesAcross` and `pagesDown` directly, so
// a change holds however the dialog is left.
void SELECTDISPLAY(int &pagesAcross, int &pagesDown, QWidget *parent = nullptr);

} // namespace vantrel::reports::gui::preview
