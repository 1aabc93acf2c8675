#pragma once

#include "platform/gui/Layout.h"

#include <QRect>
#include <QString>

class QAction;
class QWidget;

// What every control and menu item of a window has, addressed by use name: its widget or
// action, text, tip, position, font, hidden and disabled state, and the focus. A name the
// window has neither control nor menu item of is reported (setUnknownControlHandler).

namespace vantrel::gui {

class ControlTable;
class EventQueue;

class ControlProperties {
public:
    QWidget *control(const QString &useName) const;
    template <typename T> T *controlAs(const QString &useName) const
    {
        return qobject_cast<T *>(control(useName));
    }
    // The menu item of that name; nullptr, without a report, for a name that is a control's.
    QAction *menuItem(const QString &useName) const;
    // The command a menu item or a button gives: the item's action, or the button's
    // (which is its menu item's when the button names one).
    QAction *command(const QString &useName) const;
    // Whether there is a control or menu item of that name; asks without a report.
    bool has(const QString &useName) const;

    // Position and size in dialog units of the client area.
    QRect position(const QString &useName) const;

    // Text of a control, a menu item or a tab: the caption, label or entry text.
    void setText(const QString &useName, const QString &text);
    QString text(const QString &useName) const;
    void setTip(const QString &useName, const QString &tip);
    void setHidden(const QString &useName, bool hidden);
    void setDisabled(const QString &useName, bool disabled); // controls and menu items
    bool isDisabled(const QString &useName) const;
    void setFont(const QString &useName, const FontSpec &font);
    void focus(const QString &useName); // the control gets the focus (it reports Selected)
    QString focusedControl() const;

protected:
    ControlProperties() = default;
    ~ControlProperties() = default;
    virtual ControlTable &controlTable() const = 0;
    virtual EventQueue &eventQueue() const = 0;
};

} // namespace vantrel::gui
