#pragma once

#include "platform/gui/Layout.h"

class QLineEdit;
class QMenuBar;
class QWidget;

// Turns a window's layout data into Qt widgets: one function per kind of control, the menus
// and their commands. The window gives it its controls, its event queue and its variables;
// the builder makes the widgets and connects their signals to the window's events.

namespace vantrel::gui {

class ControlTable;
class EventQueue;
class VariableBinding;
struct ControlData;

class LayoutBuilder {
public:
    // `window` owns the commands and is the context of every connection made.
    LayoutBuilder(QWidget &window, const WindowSpec &layout, ControlTable &controls,
                  EventQueue &events, VariableBinding &bindings);

    // The menus of the layout on `bar`, each item a command of the window.
    void buildMenus(QMenuBar *bar);
    // The widget for one control of the layout, on the window's client area; nullptr for a
    // control that is no widget of its own (a tab, an option group drawn without a box).
    QWidget *build(ControlData &control, QWidget *client);

private:
    QWidget *make(ControlData &control);
    QWidget *fixedText(ControlData &control);
    QWidget *entry(ControlData &control);
    QWidget *textBox(ControlData &control);
    QWidget *button(ControlData &control);
    QWidget *checkBox(ControlData &control);
    QWidget *optionGroup(ControlData &control);
    QWidget *option(ControlData &control);
    QWidget *dropDown(ControlData &control); // combo (typed into) or drop-down list
    QWidget *list(ControlData &control);
    QWidget *sheet(ControlData &control);
    QWidget *tab(ControlData &control);
    QWidget *panel(ControlData &control);
    QWidget *pictureBox(ControlData &control);
    QWidget *progress(ControlData &control);
    QWidget *spin(ControlData &control);

    void connectTyping(ControlData &control, QLineEdit *edit);

    QWidget &m_window;
    const WindowSpec &m_layout;
    ControlTable &m_controls;
    EventQueue &m_events;
    VariableBinding &m_bindings;
    QWidget *m_client = nullptr;
};

} // namespace vantrel::gui
