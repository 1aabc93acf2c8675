/*
 * Reads and changes the properties that menu items and controls have in common, such as text, tip
 * and enabled state. A name that can mean either is looked up among the menu items first, because
 * the control lookup reports a name it cannot find. The control table's record keeps the layout's
 * values beside the live widget, and changes of text or font go to both, so that a later placement
 * works from current values. A control that has a command is enabled and disabled through that
 * command.
 */
#include "platform/gui/ControlProperties.h"

#include "platform/gui/ControlTable.h"
#include "platform/gui/EventQueue.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace vantrel::gui {

QWidget *ControlProperties::control(const QString &useName) const
{
    ControlData *d = controlTable().data(useName);
    return d ? d->widget : nullptr;
}

QAction *ControlProperties::menuItem(const QString &useName) const
{
    return controlTable().findMenuItem(useName);
}

QAction *ControlProperties::command(const QString &useName) const
{
    const ControlTable &table = controlTable();
    if (QAction *item = table.findMenuItem(useName))
        return item;
    ControlData *d = table.data(useName);
    return d ? d->command : nullptr;
}

bool ControlProperties::has(const QString &useName) const
{
    return controlTable().hasName(useName);
}

QRect ControlProperties::position(const QString &useName) const
{
    ControlData *d = controlTable().data(useName);
    if (!d)
        return {};
    const DialogUnits &units = controlTable().units();
    QRect result = d->position;
    if (d->widget) {
        // A kAuto width or height is no real size, so the widget's current one stands in for it,
        // converted back to dialog units; a fixed size is returned as recorded.
        if (result.width() == kAuto)
            result.setWidth(units.toUnitsX(d->widget->width()));
        if (result.height() == kAuto)
            result.setHeight(units.toUnitsY(d->widget->height()));
    }
    return result;
}

void ControlProperties::setText(const QString &useName, const QString &text)
{
    ControlTable &table = controlTable();
    if (QAction *action = table.findMenuItem(useName)) {
        // Qt shows what follows the tab as the shortcut, so it has to be put back with each new
        // text: Open with Ctrl+O becomes Open, a tab, Ctrl+O. text() cuts it off again.
        const QString shortcutText = action->property("shortcutText").toString();
        action->setText(shortcutText.isEmpty() ? text : text + u'\t' + shortcutText);
        action->setIconText(withoutMnemonics(text));
        return;
    }
    ControlData *d = table.data(useName);
    if (!d)
        return;
    ProgramChange change(eventQueue());
    // Recorded whatever the widget does with it, because a button showing a picture does not get
    // the text itself and text() reads it from here.
    d->layout.text = text;
    if (d->layout.kind == ControlKind::Tab) {
        if (ControlData *sheet = table.find(d->layout.parent))
            table.setTabText(*sheet, d->tabPosition, text);
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(d->widget)) {
        label->setText(text);
        table.namePrompted(*d);
    } else if (auto *edit = qobject_cast<QLineEdit *>(d->widget))
        edit->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(d->widget)) {
        if (button->icon().isNull())
            button->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        combo->setEditText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(d->widget))
        plain->setPlainText(crlfToLf(text));
    else if (auto *box = qobject_cast<QGroupBox *>(d->widget))
        box->setTitle(text);
    // An automatic width comes from the size hint, which the new text may have changed, so the
    // control is placed again.
    if (d->widget && d->position.width() == kAuto)
        table.place(*d);
}

QString ControlProperties::text(const QString &useName) const
{
    const ControlTable &table = controlTable();
    if (QAction *action = table.findMenuItem(useName))
        return action->text().section(u'\t', 0, 0);
    ControlData *d = table.data(useName);
    if (!d)
        return {};
    if (d->layout.kind == ControlKind::Tab) {
        ControlData *sheet = table.find(d->layout.parent);
        return sheet ? table.tabText(*sheet, d->tabPosition) : QString();
    }
    if (auto *label = qobject_cast<QLabel *>(d->widget))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(d->widget))
        return edit->text();
    // The button's own text is empty while it shows a picture, so the recorded caption is
    // returned.
    if (qobject_cast<QAbstractButton *>(d->widget))
        return d->layout.text;
    if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        return combo->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(d->widget))
        return plain->toPlainText();
    if (auto *box = qobject_cast<QGroupBox *>(d->widget))
        return box->title();
    return d->layout.text;
}

void ControlProperties::setTip(const QString &useName, const QString &tip)
{
    if (QAction *action = controlTable().findMenuItem(useName)) {
        action->setToolTip(tip);
        return;
    }
    if (QWidget *widget = control(useName))
        widget->setToolTip(tip);
}

void ControlProperties::setHidden(const QString &useName, bool hidden)
{
    if (QAction *action = controlTable().findMenuItem(useName)) {
        action->setVisible(!hidden);
        return;
    }
    if (QWidget *widget = control(useName))
        widget->setHidden(hidden);
}

void ControlProperties::setDisabled(const QString &useName, bool disabled)
{
    const ControlTable &table = controlTable();
    if (QAction *action = table.findMenuItem(useName)) {
        action->setEnabled(!disabled);
        return;
    }
    ControlData *d = table.data(useName);
    if (!d)
        return;
    if (d->command)
        d->command->setEnabled(!disabled); // the button follows its command
    else if (d->widget)
        d->widget->setEnabled(!disabled);
    // The options of a group are switched one by one, whether or not the record has a widget or
    // command of its own.
    if (d->group)
        for (QAbstractButton *button : d->group->buttons())
            button->setEnabled(!disabled);
}

bool ControlProperties::isDisabled(const QString &useName) const
{
    if (QAction *action = command(useName))
        return !action->isEnabled();
    // command() has already reported a name that nothing has, so find() is used here to avoid a
    // second report.
    ControlData *d = controlTable().find(useName);
    return d && d->widget && !d->widget->isEnabled();
}

void ControlProperties::setFont(const QString &useName, const FontSpec &font)
{
    ControlData *d = controlTable().data(useName);
    if (!d || !d->widget)
        return;
    d->layout.font = font;
    // The font comes before place(), because the size hint behind an automatic size depends on it.
    controlTable().applyFont(d->widget, font);
    controlTable().place(*d);
}

void ControlProperties::focus(const QString &useName)
{
    if (QWidget *widget = control(useName))
        widget->setFocus(Qt::OtherFocusReason);
}

QString ControlProperties::focusedControl() const
{
    const ControlTable &table = controlTable();
    QWidget *focused = QApplication::focusWidget();
    // Focus may sit on an inner widget, such as the line edit of an editable combo, so the search
    // climbs from parent to parent until it meets a control's own widget. It stops at the window,
    // and the name is empty if none matched.
    for (QWidget *w = focused; w && w != &table.window(); w = w->parentWidget())
        for (const auto &d : table.order())
            if (d->widget == w)
                return d->layout.useName;
    return {};
}

} // namespace vantrel::gui
