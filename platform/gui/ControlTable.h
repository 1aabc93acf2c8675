#pragma once

#include "platform/gui/WindowParts.h"

#include <QHash>

#include <memory>
#include <vector>

class QAction;
class QKeySequence;
class QMenu;
class QObject;

// A window's controls and commands by use name, and how a control is placed and drawn on
// the client area. Lookups that the program makes by name report a name the window does
// not have (reportUnknownControl); those the window makes to probe stay silent.

namespace vantrel::gui {

class ControlTable {
public:
    using Controls = std::vector<std::shared_ptr<ControlData>>;

    // `window` is the window the controls are on; its font is the controls' base font.
    ControlTable(QWidget &window, const DialogUnits &units);

    // A control of the layout, in layout order; one without a use name gets a key of its own.
    ControlData &add(const ControlSpec &layout);
    // Window-wide data kept beside the controls (the window's alerted keys).
    ControlData &windowData();
    void addMenuItem(const QString &useName, QAction *item);
    void addCommand(const QString &useName, QAction *command); // the first of a name stays
    void addListMenu(const QString &useName, QMenu *menu);
    // Events of `widget` (and of its children) concern `control`.
    void watch(ControlData &control, QObject *filter);

    ControlData *find(const QString &useName) const; // nullptr, silently, when there is none
    ControlData *data(const QString &useName) const; // reports a name the window lacks
    QAction *findMenuItem(const QString &useName) const;
    QAction *findCommand(const QString &useName) const;
    QMenu *listMenu(const QString &useName) const; // reports a name the window lacks
    ControlData *owner(const QObject *watched) const;
    const ControlData *windowAlerts() const;
    const Controls &order() const { return m_order; }
    bool hasName(const QString &useName) const;
    bool isMenuShortcut(const QKeySequence &keys) const;
    // A button that gives a menu item's command reports the menu item, however it was pressed.
    Event route(Event event) const;

    QWidget &window() const { return m_window; }
    const DialogUnits &units() const { return m_units; }

    void place(ControlData &control) const;
    void applyFont(QWidget *widget, const FontSpec &font) const;
    void showPicture(ControlData &control, const QString &picture, bool resize,
                     const QSize &shownAtMost = {}) const;
    void checkOption(ControlData &group, int number) const; // 0 clears
    // Tabs of a sheet, counted from 1.
    void setTabText(ControlData &sheet, int position, const QString &text) const;
    QString tabText(const ControlData &sheet, int position) const;
    void namePrompted(ControlData &prompt) const; // a prompt's text names the control after it
    // After the controls are built: prompts lead to and name what they prompt for.
    void connectPrompts(const QString &windowCaption);

private:
    void nameForScreenReaders(const QString &windowCaption);

    QWidget &m_window;
    const DialogUnits &m_units;
    QHash<QString, std::shared_ptr<ControlData>> m_controls;
    Controls m_order;
    std::shared_ptr<ControlData> m_windowData;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QAction *> m_commands; // menu items' and buttons' commands by use name
    QHash<QString, QMenu *> m_listMenus;
    QHash<const QObject *, ControlData *> m_owners;
};

} // namespace vantrel::gui
