#pragma once

#include "platform/gui/DialogUnits.h"
#include "platform/gui/Layout.h"

#include <QSize>
#include <QString>

#include <vector>

class QDialog;
class QLabel;
class QMainWindow;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QWidget;

// The frame of a window: its client area, the menu bar, tool bar and status bar around it
// when the layout asks for them, and the window's size to fit the client. A client larger
// than the screen's working area scrolls within the window.

namespace vantrel::gui {

class ControlTable;
class LayoutBuilder;

class WindowFrame {
public:
    WindowFrame(QDialog &window, const WindowSpec &layout, const DialogUnits &units);

    // Makes the client area, and the bars the layout asks for with their menus and commands.
    void build(LayoutBuilder &builder, const ControlTable &controls);

    QWidget *client() const { return m_client; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QToolBar *toolBar() const { return m_toolBar; }
    QStatusBar *statusBar() const { return m_statusBar; }

    // Sizes the window so that its client area is `pixels` large.
    void fitToClient(const QSize &pixels);
    QSize clientSize() const; // dialog units
    // The window changed size: the bars and the client follow.
    void resized();
    // A maximised window's client scrolls once its controls reach beyond the window.
    void updateScrolling();
    // Brings a control that got the focus in a scrolled client into view as a whole.
    void showFocused(QWidget *focused);

    void setStatusText(int zone, const QString &text);
    QString statusText(int zone) const;

private:
    bool fitsScreen(const QSize &outer) const;
    void scrollClient(bool scroll);
    QSize clientExtent() const;
    void layOutFrame();

    QDialog &m_window;
    const WindowSpec &m_layout;
    const DialogUnits &m_units;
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
};

} // namespace vantrel::gui
