#pragma once

#include "platform/gui/Window.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QAction;
class QButtonGroup;

// What the window keeps of each control, shared by the parts of the window and the builder
// that makes the controls from the layout. Not for the window's users: they address
// controls by use name.

namespace vantrel::gui {

class ListModel;

struct ControlData {
    ControlSpec layout;
    QWidget *widget = nullptr;
    QRect position; // dialog units; width or height may be kAuto
    Binding binding;
    bool bound = false;
    bool dirty = false;
    QAction *command = nullptr;    // Button: the command it gives, perhaps a menu item's
    QButtonGroup *group = nullptr; // OptionGroup
    ListModel *model = nullptr;    // List, Combo, DropList
    QPixmap pixmap;                // Image: the picture, or the centre of it that is shown
    QSize natural;                 // Image: the whole picture's size in pixels
    std::vector<int> alertKeys;
    std::vector<QString> tabs;       // Sheet: the texts of its tabs
    int tabPosition = 0;             // Tab: its position on the sheet
    QString lastGood;                // TextBox: the last text it accepted
    bool shownAfresh = false;        // the program showed its variable again while it had the focus
    ControlData *prompted = nullptr; // Text: the control it is the prompt of (names it)
};

// A text box shows line feeds where the variable holds carriage return and line feed.
QString crlfToLf(QString text);
QString lfToCrlf(QString text);

} // namespace vantrel::gui
