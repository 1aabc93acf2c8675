#pragma once

#include "labels/LabelLayouts.h"

#include <QPoint>

#include <optional>

class QWidget;

// "Start at label:", asked before the page range of a label printout: the cell of the first
// sheet the first entry takes (the cells before it are used already), whether every cell is
// outlined for a trial on plain paper, and the printer's offset. The start is remembered per
// layout and the offset for all of them, in the settings file.

namespace vantrel::labels::gui {

struct StartChoice {
    int start = 1;
    bool outlines = false;
    QPoint offsetThou; // right and down, for what goes to the printer
};

// Nothing when the user cancels (Cancel, Escape, the close box).
std::optional<StartChoice> askStartLabel(const LabelLayout &layout, QWidget *parent = nullptr);

} // namespace vantrel::labels::gui
