#pragma once

#include "platform/gui/Window.h"

// The window's controls bound to the procedure's variables: showing a variable in its
// control, and taking what the user typed back into the variable when the control is left
// (or a command comes first).

namespace vantrel::gui {

class ControlTable;
class EventQueue;
struct ControlData;

class VariableBinding {
public:
    VariableBinding(ControlTable &controls, EventQueue &events);

    void bind(const QString &useName, Binding binding);
    void display();                       // every bound control shows its variable
    void display(const QString &useName); // one control
    void update(const QString &useName);  // writes what the control shows into its variable

    // Writes what a control shows into its variable: false when the variable refused it.
    bool commit(ControlData &control);
    // The user changed what a control shows.
    void edited(ControlData &control);
    // Before a command: every entry typed into and not left delivers its Accepted (or
    // Rejected), the command's own control apart.
    void commitTyped(const Event &command);

private:
    void show(ControlData &control);

    ControlTable &m_controls;
    EventQueue &m_events;
};

} // namespace vantrel::gui
