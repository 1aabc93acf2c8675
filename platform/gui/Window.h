#pragma once

#include "platform/gui/DialogUnits.h"
#include "platform/gui/Layout.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QAction;
class QEventLoop;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QScrollArea;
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

namespace vantrel::gui {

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

class Window : public QDialog {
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
    bool inHandler() const { return m_handlerDepth > 0; }

    // Controls by use name.
    QWidget *control(const QString &useName) const;
    template <typename T> T *controlAs(const QString &useName) const
    {
        return qobject_cast<T *>(control(useName));
    }
    QAction *menuItem(const QString &useName) const;
    // The command a menu item or a button gives: the item's action, or the button's
    // (which is its menu item's when the button names one).
    QAction *command(const QString &useName) const;
    QMenuBar *menuBar() const { return m_menuBar; }
    QToolBar *toolBar() const { return m_toolBar; }
    QStatusBar *statusBar() const { return m_statusBar; }
    bool has(const QString &useName) const;

    // Position and size in dialog units of the client area.
    void setPosition(const QString &useName, int x, int y, int width = kAuto, int height = kAuto);
    QRect position(const QString &useName) const;
    // The client area's size in dialog units.
    QSize clientSize() const;
    // Gives the client area a new size in dialog units (a window sized to what it shows);
    // a window that opens centred is centred again.
    void setClientSize(int width, int height);

    // Text of a control, a menu item or a tab: the caption, label or entry text.
    void setText(const QString &useName, const QString &text);
    QString text(const QString &useName) const;
    void setTip(const QString &useName, const QString &tip);
    void setHidden(const QString &useName, bool hidden);
    void setDisabled(const QString &useName, bool disabled); // controls and menu items
    bool isDisabled(const QString &useName) const;
    void setFont(const QString &useName, const FontSpec &font);
    void setCaption(const QString &caption);
    void setIcon(const QString &picture);
    void setTimer(int hundredths);
    // The text of a zone of the status bar (from 1).
    void setStatusText(int zone, const QString &text);
    QString statusText(int zone) const;
    void focus(const QString &useName); // the control gets the focus (it reports Selected)
    QString focusedControl() const;

    // Variables.
    void bind(const QString &useName, Binding binding);
    void display();                       // every bound control shows its variable
    void display(const QString &useName); // one control
    void update(const QString &useName);  // writes what the control shows into its variable

    // Keys that a control (or the window, with an empty use name) reports as AlertKey.
    // Mouse keys (MouseKey) are reported for clicks anywhere on the window.
    void alertKey(const QString &useName, int key);

    // Lists, drop-down lists and combos.
    void setListSource(const QString &useName, const ListSource *source);
    void refreshList(const QString &useName); // rows changed; the selection stays at its number
    std::int64_t selectedRow(const QString &useName) const;   // 0 when none
    void selectRow(const QString &useName, std::int64_t row); // no event; 0 clears

    // Sheets. Tab positions count from 1.
    int addTab(const QString &sheet, const QString &text); // at the end; returns its position
    void removeTab(const QString &sheet, int position);
    void setTabText(const QString &sheet, int position, const QString &text);
    QString tabText(const QString &sheet, int position) const;
    int tabCount(const QString &sheet) const;
    int selectedTab(const QString &sheet) const;
    void selectTab(const QString &sheet, int position); // no event

    // Check boxes, checkable menu items and option groups.
    void setChecked(const QString &useName, bool checked); // no event
    bool isChecked(const QString &useName) const;
    void selectOption(const QString &group, int number); // no event; 0 clears
    int selectedOption(const QString &group) const;

    // List menus (MenuItemSpec::listMenu). Choosing item i (from 1) delivers Accepted for the
    // menu's use name with key i. A greyed item is drawn as unavailable yet can be chosen, so
    // the program can say why it is (a file that has gone). An empty list disables the menu.
    void setMenuList(const QString &useName, const QStringList &texts,
                     const std::vector<bool> &greyed = {});
    QStringList menuList(const QString &useName) const;
    bool isMenuListItemGreyed(const QString &useName, int item) const;
    // Called each time the list menu is about to open, to bring its items up to date.
    void onMenuShow(const QString &useName, std::function<void()> refresh);

    // Picture boxes and picture buttons.
    // With a valid `shownAtMost` (dialog units) the box will be cut to that size: only the
    // centre of a larger picture is decoded, and the box still reports the picture's size.
    void setPicture(const QString &useName, const QString &picture, const QSize &shownAtMost = {});
    // A built-in picture drawn at `units` dialog units, which the box then takes as its size.
    void setPictureDrawnAt(const QString &useName, const QString &picture, const QSize &units);
    // The natural size of the picture a picture box shows, in dialog units.
    QSize pictureSize(const QString &useName) const;

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void build();
    void nameForScreenReaders();
    void namePrompted(ControlData &prompt); // a prompt's text names the control after it
    void fitToClient(const QSize &pixels);
    bool fitsScreen(const QSize &outer) const;
    void scrollClient(bool scroll);
    QSize clientExtent() const;
    void updateScrolling();
    void layOutFrame();
    void showPicture(ControlData &control, const QString &picture, bool resize,
                     const QSize &shownAtMost = {});
    void applyFont(QWidget *widget, const FontSpec &font) const;
    void place(ControlData &data);
    void runPending();
    Event commandEvent(Event event) const;
    void handle(const Event &event);
    bool commit(ControlData &data);
    void edited(ControlData &data); // the user changed what a control shows
    void userEvent(EventKind kind, const QString &control, int key = 0);
    ControlData *data(const QString &useName) const;
    bool isMenuShortcut(const QKeySequence &keys) const;

    WindowSpec m_layout;
    DialogUnits m_units;
    Procedure m_procedure;
    QWidget *m_client = nullptr;
    // Holds the client while the screen's working area is too small for the window; the
    // client then keeps the size it asked for and scrolls within the window.
    QScrollArea *m_scroller = nullptr;
    QSize m_wanted;                 // pixels the client area asks for
    QMainWindow *m_frame = nullptr; // menus, tool bar and status bar around the client
    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QStatusBar *m_statusBar = nullptr;
    std::vector<QLabel *> m_statusZones;
    QTimer *m_timer = nullptr;
    QHash<QString, std::shared_ptr<ControlData>> m_controls;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QAction *> m_commands; // menu items' and buttons' commands by use name
    QHash<QString, QMenu *> m_listMenus;
    QHash<const QObject *, ControlData *> m_owners;
    std::vector<std::shared_ptr<ControlData>> m_order;
    std::deque<Event> m_pending;
    QPointer<QEventLoop> m_loop;  // a window that is not modal runs a loop of its own
    QPointer<QWidget> m_returnTo; // a modal window: the window that was active when it opened
    bool m_running = false;
    bool m_showing = false; // QDialog is showing the window: its focus hand-over is no selection
    int m_handlerDepth = 0;
    int m_programChange = 0; // > 0 while the program itself changes a control
    bool m_drainScheduled = false;
    bool m_opened = false;
    bool m_keepOpen = false;
    bool m_ending = false;
    bool m_windowAlertsMouse = false;
    bool m_exposed = false; // on the screen since it was last opened

    friend class ProgramChange;
    friend class LayoutBuilder;
};

// A text shown as it stands in a menu item or a tab: an "&" in it is no mnemonic.
QString escapeMnemonics(QString text);
// A control's or menu item's text as read out or shown on a tool bar button: no mnemonic
// ("&&" stands for "&") and no shortcut text after a tab.
QString withoutMnemonics(const QString &text);

} // namespace vantrel::gui
