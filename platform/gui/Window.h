#pragma once

#include "platform/gui/ControlContents.h"
#include "platform/gui/ControlProperties.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/Layout.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

class QEventLoop;
class QKeyEvent;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;

// A window built from its layout (Layout.h), with the system's event model:
// Qt's signals become Events delivered one at a time to the window procedure;
// events that arise while a handler runs (posted ones, focus changes, timer
// ticks) wait until it has returned. Changes the program makes itself
// (selecting a row or a tab, setting a check box) deliver nothing.
//
// Rows of lists and tabs of sheets are counted from 1, as the window
// procedures count them; 0 means none.
//
// Every window is a QDialog, so that a modal one runs with exec(); one class serves modal
// and other windows alike, so that window procedures and tests meet one kind of window. A
// window with menus, a tool bar or a status bar has a QMainWindow inside that holds them
// around the client area. Every command (menu item or button) is a QAction; a button that
// names a menu item shares the item's.
//
// The window is a face over parts it owns, one job each: its frame (WindowFrame), its event
// queue (EventQueue), its controls by use name (ControlTable) and their variables
// (VariableBinding). What callers set and read on controls by name comes from
// ControlProperties and ControlContents.

namespace vantrel::gui {

class ControlTable;
class EventQueue;
class LayoutBuilder;
class VariableBinding;
class WindowFrame;
struct ControlData;

enum class EventKind {
    Accepted, // a button pressed, a menu item chosen, an entry left after typing, an option changed
    NewSelection, // the user moved to another row of a list or another tab of a sheet
    Selected,     // a control got the focus, or the user typed into the control holding the
                  // focus after the program had shown its variable afresh (as if entered anew)
    AlertKey,     // an alerted key or mouse key was pressed
    Timer,        // the window's timer ticked
    OpenWindow,   // the window has opened (delivered once)
    GainFocus,    // the window became active
    CloseWindow,  // the window is asked to close: the loop ends after the handler
    Sized,        // the window changed size
    Rejected,     // an entry refused what was typed (its picture could not take it)
};

// Key codes of AlertKey events: Qt::Key values for keys; these for mouse keys.
namespace MouseKey {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int LeftDouble = 5;
} // namespace MouseKey

struct Event {
    EventKind kind = EventKind::Accepted;
    QString control; // use name; empty for window events
    int key = 0;     // AlertKey: the key code
};

// How a control reads and writes its variable. The text is the variable's value as the
// picture works on it: text as it is; a number (currency in hundredths, a standard date)
// as its decimal digits, empty for zero or blank; a check box "1" or "0".
struct Binding {
    std::function<QString()> read;
    std::function<bool(const QString &)> write; // false: the variable cannot hold it
    int capacity = -1;                          // characters the variable holds; -1: unlimited
    // Given, an entry that refuses what was typed keeps showing it (the user mends it or takes
    // it back with Ctrl+Z) and this is told the text; until the variable is shown again, the
    // control shows more than the variable holds, and the focus goes where the procedure
    // puts it. Without it the variable is shown again and the focus goes back to the entry.
    std::function<void(const QString &typed)> refused;
};

Binding bindText(QString &variable, int capacity = -1);
Binding bindNumber(std::int32_t &variable);
Binding bindNumber(std::int64_t &variable);
Binding bindFlag(std::uint8_t &variable); // check box: 1 ticked, 0 not
Binding bindReadOnly(std::function<QString()> read);

// The rows a list, drop-down list or combo shows. Call Window::refreshList after the rows changed.
class ListSource {
public:
    virtual ~ListSource() = default;
    virtual std::int64_t rowCount() const = 0;
    virtual QString rowText(std::int64_t row) const = 0; // row counts from 0 here
};

// What happens when the program names a control or menu item that its window lacks: the
// handler is told the name. By default a debug build stops there and the shipped program
// warns on stderr and goes on; tests install one that fails the running test. Returns the
// handler it replaces; an empty one restores the default.
using UnknownControlHandler = std::function<void(const QString &useName)>;
UnknownControlHandler setUnknownControlHandler(UnknownControlHandler handler);
void reportUnknownControl(const QString &useName);

class Window : public QDialog, public ControlProperties, public ControlContents {
    Q_OBJECT

public:
    using Procedure = std::function<void(const Event &)>;

    explicit Window(const WindowSpec &layout, QWidget *parent = nullptr);
    ~Window() override;

    const WindowSpec &layout() const { return m_layout; }
    const DialogUnits &units() const { return m_units; }

    // The window procedure; every event goes there.
    void setProcedure(Procedure procedure);

    // Shows the window (maximised, centred or as laid out) and delivers OpenWindow; a modal
    // window is modal to the whole program. Takes the place of QDialog's own open().
    void open() override;
    // Opens if needed and runs the window's event loop until a CloseWindow event has been
    // handled (or end() is called); then hides the window.
    void run();
    // Ends the loop of run() after the current handler; without a loop only hides the window.
    void end();
    bool isRunning() const;
    // During a CloseWindow handler: refuse the close, the loop goes on.
    void keepOpen();

    // Queues an event; it is delivered after the current handler (or from the event loop).
    void post(EventKind kind, const QString &control = {}, int key = 0);
    // Delivers an event now, or after the current handler when one is running.
    void deliver(const Event &event);
    bool inHandler() const;

    QMenuBar *menuBar() const;
    QToolBar *toolBar() const;
    QStatusBar *statusBar() const;

    // Controls by use name, their texts, states, lists and pictures: ControlProperties and
    // ControlContents. These names are the window's own as well as its controls'.
    using ControlProperties::setDisabled;
    using ControlProperties::setFont;
    using ControlProperties::setHidden;

    // Position and size in dialog units of the client area.
    void setPosition(const QString &useName, int x, int y, int width = kAuto, int height = kAuto);
    // The client area's size in dialog units.
    QSize clientSize() const;
    // Gives the client area a new size in dialog units (a window sized to what it shows);
    // a window that opens centred is centred again.
    void setClientSize(int width, int height);

    void setCaption(const QString &caption);
    void setIcon(const QString &picture);
    void setTimer(int hundredths);
    // Timer events one after another, each as soon as the event loop has served what waits
    // (input, repaints): for work done in slices. setTimer(0) stops them.
    void setIdleTimer();
    // The text of a zone of the status bar (from 1).
    void setStatusText(int zone, const QString &text);
    QString statusText(int zone) const;

    // Variables.
    void bind(const QString &useName, Binding binding);
    void display();                       // every bound control shows its variable
    void display(const QString &useName); // one control
    void update(const QString &useName);  // writes what the control shows into its variable

    // Keys that a control (or the window, with an empty use name) reports as AlertKey.
    // Mouse keys (MouseKey) are reported for clicks anywhere on the window.
    void alertKey(const QString &useName, int key);

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ControlTable &controlTable() const override { return *m_controls; }
    EventQueue &eventQueue() const override { return *m_events; }
    VariableBinding &variableBinding() const override { return *m_bindings; }

private:
    void buildControls(LayoutBuilder &builder);
    bool keyPressed(ControlData &owner, QKeyEvent *key);
    bool mousePressed(QEvent *event);

    WindowSpec m_layout;
    DialogUnits m_units;
    std::unique_ptr<EventQueue> m_events;
    std::unique_ptr<ControlTable> m_controls;
    std::unique_ptr<VariableBinding> m_bindings;
    std::unique_ptr<WindowFrame> m_frame;
    QTimer *m_timer = nullptr;
    QPointer<QEventLoop> m_loop;  // a window that is not modal runs a loop of its own
    QPointer<QWidget> m_returnTo; // a modal window: the window that was active when it opened
    bool m_running = false;
    bool m_showing = false; // QDialog is showing the window: its focus hand-over is no selection
    bool m_opened = false;
    bool m_windowAlertsMouse = false;
    bool m_exposed = false; // on the screen since it was last opened
};

// A text shown as it stands in a menu item or a tab: an "&" in it is no mnemonic.
QString escapeMnemonics(QString text);
// A control's or menu item's text as read out or shown on a tool bar button: no mnemonic
// ("&&" stands for "&") and no shortcut text after a tab.
QString withoutMnemonics(const QString &text);

} // namespace vantrel::gui
