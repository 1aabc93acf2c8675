#pragma once

#include <initializer_list>

class QStatusBar;
class QWidget;

namespace vantrel::gui {
class Window;
}

namespace vantrel::reports::gui {

// Shows a control's status tip in `bar` while the control has the focus, as hovering shows it.
void showStatusTipOnFocus(QWidget *control, QStatusBar *bar);

// The first zone of the window's status bar shows the messages of its menu items and of the
// control under the mouse, and of `focused` while they have the focus.
void showStatusMessages(vantrel::gui::Window &window, std::initializer_list<const char *> focused);

} // namespace vantrel::reports::gui
