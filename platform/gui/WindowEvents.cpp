// How Qt's own events on a window and its controls become the window's events: focus,
// alerted keys and mouse keys, Enter and Escape, closing and resizing.

#include "platform/gui/ControlTable.h"
#include "platform/gui/EventQueue.h"
#include "platform/gui/VariableBinding.h"
#include "platform/gui/Window.h"
#include "platform/gui/WindowFrame.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace vantrel::gui {

bool Window::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_opened)
        m_events->userEvent(EventKind::GainFocus, {});
    return QDialog::event(event);
}

void Window::setVisible(bool visible)
{
    m_showing = visible;
    QDialog::setVisible(visible);
    m_showing = false;
}

// A window opens where its layout puts it: not centred over its parent as a dialog would be.
void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

// Escape and Enter are the window procedure's (see eventFilter), not a dialog's own
// reject and default button.
void Window::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_events->ending())
        return;
    m_events->userEvent(EventKind::CloseWindow, {});
}

void Window::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_frame) // not while the window is being built
        m_frame->resized();
    if (m_opened && isVisible())
        m_events->userEvent(EventKind::Sized, {});
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && windowHandle()->isExposed())
            m_exposed = true;
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    ControlData *owner = m_controls->owner(watched);

    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back to the window restores the focus; that is not a new selection.
        if (owner && widget == owner->widget && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && !m_showing) {
            owner->shownAfresh = false;
            m_events->userEvent(EventKind::Selected, owner->layout.useName);
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // The menu's keys come first: an entry would take some of them for itself (Ctrl+U
        // and Ctrl+D delete text in a line edit on some desktops) and the command be lost.
        auto *key = static_cast<QKeyEvent *>(event);
        if (owner && m_controls->isMenuShortcut(QKeySequence(key->keyCombination())))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (owner && keyPressed(*owner, key))
            return true;
        if (key->key() == Qt::Key_Escape && m_layout.modal) {
            m_events->userEvent(EventKind::CloseWindow, {});
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_windowAlertsMouse && mousePressed(event))
            return true;
        break;
    default:
        break;
    }
    return false;
}

// A key on a control: an alerted key, or Enter, which presses the button that has the
// focus or else the window's default button. True when the key was taken.
bool Window::keyPressed(ControlData &owner, QKeyEvent *key)
{
    const QString &name = owner.layout.useName;
    if (std::find(owner.alertKeys.begin(), owner.alertKeys.end(), key->key()) !=
        owner.alertKeys.end()) {
        m_events->userEvent(EventKind::AlertKey, name, key->key());
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter)
        return false;
    if (owner.layout.kind == ControlKind::Button) {
        // Enter presses the button that has the focus, as Space does.
        if (auto *button = qobject_cast<QAbstractButton *>(owner.widget);
            button && button->isEnabled() && !key->isAutoRepeat())
            button->click();
        return true;
    }
    if (owner.layout.kind == ControlKind::TextBox || owner.layout.kind == ControlKind::List)
        return false;
    for (const auto &d : m_controls->order())
        if (d->layout.isDefault && d->widget && d->widget->isEnabled() && d->widget->isVisible()) {
            if (owner.dirty && !m_events->programChanging())
                m_events->userEvent(
                    m_bindings->commit(owner) ? EventKind::Accepted : EventKind::Rejected, name);
            static_cast<QAbstractButton *>(d->widget)->click();
            return true;
        }
    return false;
}

// A mouse key anywhere on a window that alerts it.
bool Window::mousePressed(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    int code = 0;
    if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
        code = MouseKey::LeftDouble;
    else if (mouse->button() == Qt::LeftButton)
        code = MouseKey::Left;
    else if (mouse->button() == Qt::RightButton)
        code = MouseKey::Right;
    const ControlData *windowAlerts = m_controls->windowAlerts();
    if (code && windowAlerts &&
        std::find(windowAlerts->alertKeys.begin(), windowAlerts->alertKeys.end(), code) !=
            windowAlerts->alertKeys.end()) {
        m_events->userEvent(EventKind::AlertKey, {}, code);
        return true;
    }
    return false;
}

} // namespace vantrel::gui
