/*
 * Each control description is turned into a parentless-free Qt child of the client area, and its
 * signals are wired so that user input goes first to the bound variable and then, as a named
 * event, to the queue. Handlers ignore signals raised while the program itself is changing
 * widgets, where such signals can occur. Order matters: menus come before buttons that share their
 * commands, sheets before their tabs, and option groups before their options, since the later ones
 * look the earlier ones up in the control table. Handlers keep pointers to the control data, which
 * must therefore stay at its address while the widgets live.
 */
#include "platform/gui/LayoutBuilder.h"

#include "data/record/Cp1252.h"
#include "platform/gui/BindingFormats.h"
#include "platform/gui/BoundedSpinBox.h"
#include "platform/gui/ControlTable.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/EventQueue.h"
#include "platform/gui/ListModel.h"
#include "platform/gui/ThemeColours.h"
#include "platform/gui/VariableBinding.h"
#include "platform/gui/WindowParts.h"
#include "platform/services/PlatformServices.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace vantrel::gui {

namespace {

// The return after the switch serves a value outside the enumeration and treats it as
// left-aligned.
Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// An invalid colour means the layout sets none, and the widget then keeps its own background. The
// palette alone would not be painted on a plain child widget, so automatic filling is switched on
// with it.
void fillBackground(QWidget *widget, const QColor &colour)
{
    if (!colour.isValid())
        return;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// Gives the character limit of a text picture, and 0 for other kinds of picture, which
// connectTyping() takes as no maximum length. A number's length goes to its validator instead.
int typedLength(const ControlSpec &layout)
{
    return layout.entryPicture.kind == Picture::Kind::Text ? layout.entryPicture.length : 0;
}

} // namespace

// Only references are stored, so all five objects must outlive the builder. The queue and bindings
// must also outlive the connections, because the handlers hold pointers to them.
LayoutBuilder::LayoutBuilder(QWidget &window, const WindowSpec &layout, ControlTable &controls,
                             EventQueue &events, VariableBinding &bindings)
    : m_window(window), m_layout(layout), m_controls(controls), m_events(events),
      m_bindings(bindings)
{}

void LayoutBuilder::buildMenus(QMenuBar *bar)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    for (const MenuSpec &menuSpec : m_layout.menus) {
        QMenu *menu = bar->addMenu(menuSpec.text);
        menu->setObjectName(menuSpec.useName);
        menu->setSeparatorsCollapsible(false); // two separators in a row are meant
        // The menu's own action is registered, so the whole menu can be reached by name like a
        // single item. A menu without a name stays out of the table.
        if (!menuSpec.useName.isEmpty())
            m_controls.addMenuItem(menuSpec.useName, menu->menuAction());
        for (const MenuItemSpec &item : menuSpec.items) {
            // An item without text stands for a separator, and nothing else in its description is
            // used.
            if (item.text.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            // A list item becomes a submenu. It skips the connection at the end of the loop, so no
            // Accepted event for it is wired here.
            if (item.list) {
                auto *list = new ListMenu(item.text, menu);
                list->setObjectName(item.useName);
                QAction *action = menu->addMenu(list);
                action->setObjectName(item.useName);
                action->setEnabled(false); // empty until the program fills it
                m_controls.addMenuItem(item.useName, action);
                m_controls.addListMenu(item.useName, list);
                continue;
            }
            // Qt shows what follows a tab in the shortcut column: "Open" with "Ctrl+O" becomes
            // "Open", tab, "Ctrl+O". This is display only; the working key is set separately
            // below, so a text can be shown without a key being active.
            QAction *action = menu->addAction(
                item.shortcutText.isEmpty() ? item.text : item.text + u'\t' + item.shortcutText);
            action->setObjectName(item.useName);
            // Set explicitly because Qt would otherwise derive it from the action's text, which
            // may include the tab and the shortcut.
            action->setIconText(withoutMnemonics(item.text));
            action->setProperty("shortcutText", item.shortcutText);
            if (!item.shortcut.isEmpty())
                action->setShortcut(item.shortcut);
            action->setCheckable(item.checkable);
            action->setStatusTip(item.message);
            if (!item.useName.isEmpty()) {
                m_controls.addMenuItem(item.useName, action);
                // Registered as a command too, so that button() can find this action and share it.
                m_controls.addCommand(item.useName, action);
            }
            const QString useName = item.useName;
            QObject::connect(action, &QAction::triggered, w,
                             [q, useName] { q->userEvent(EventKind::Accepted, useName); });
        }
    }
}

// The result is not stored in the control here, yet tab() reads its sheet's widget from there. The
// caller must therefore store a sheet's widget before building that sheet's tabs.
QWidget *LayoutBuilder::build(ControlData &control, QWidget *client)
{
    m_client = client;
    QWidget *widget = make(control);
    if (widget && !control.layout.message.isEmpty())
        widget->setStatusTip(control.layout.message);
    // The layout's fixed colours are kept legible under any palette, here for every window.
    if (widget)
        followTheme(widget, control.layout.font.color, control.layout.background);
    return widget;
}

// A kind outside the enumeration gives nullptr, which build() passes on without styling, just as
// for tabs and unboxed groups.
QWidget *LayoutBuilder::make(ControlData &control)
{
    switch (control.layout.kind) {
    case ControlKind::Text:
        return fixedText(control);
    case ControlKind::Entry:
        return entry(control);
    case ControlKind::TextBox:
        return textBox(control);
    case ControlKind::Button:
        return button(control);
    case ControlKind::CheckBox:
        return checkBox(control);
    case ControlKind::OptionGroup:
        return optionGroup(control);
    case ControlKind::Option:
        return option(control);
    case ControlKind::Combo:
    case ControlKind::DropList:
        return dropDown(control);
    case ControlKind::List:
        return list(control);
    case ControlKind::Sheet:
        return sheet(control);
    case ControlKind::Tab:
        return tab(control);
    case ControlKind::Panel:
        return panel(control);
    case ControlKind::Image:
        return pictureBox(control);
    case ControlKind::Progress:
        return progress(control);
    case ControlKind::Spin:
        return spin(control);
    }
    return nullptr;
}

QWidget *LayoutBuilder::fixedText(ControlData &control)
{
    const ControlSpec &layout = control.layout;
    auto *label = new QLabel(layout.text, m_client);
    // Without this QLabel guesses the format, and a text containing tags would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    // Fixed texts sit at the top of their box, as the layouts place them.
    label->setAlignment((alignmentOf(layout.align) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    fillBackground(label, layout.background);
    return label;
}

// An entry reports what was typed when it is left: Accepted when its variable took it,
// Rejected when not.
void LayoutBuilder::connectTyping(ControlData &control, QLineEdit *edit)
{
    // The handlers capture pointers and a copy of the name rather than the builder itself, so they
    // do not depend on it once the widgets are made.
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    VariableBinding *b = &m_bindings;
    ControlData *d = &control;
    const QString name = control.layout.useName;
    const int length = typedLength(control.layout);
    if (control.layout.entryPicture.kind == Picture::Kind::Number) {
        edit->setValidator(new DigitsValidator(control.layout.entryPicture.length, edit));
    } else {
        edit->setValidator(new TextValidator(length, edit));
        if (length > 0)
            edit->setMaxLength(length);
    }
    // textEdited comes only from the user's typing, not from setText(), so this handler needs no
    // check for program changes.
    QObject::connect(edit, &QLineEdit::textEdited, w, [b, d] { b->edited(*d); });
    // Enter finishes editing as well as leaving the field. The dirty check keeps an untouched
    // field from raising an event, and commit runs before the event is raised, so its result picks
    // the kind.
    QObject::connect(edit, &QLineEdit::editingFinished, w, [q, b, d, name] {
        if (d->dirty && !q->programChanging())
            q->userEvent(b->commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
    });
}

QWidget *LayoutBuilder::entry(ControlData &control)
{
    auto *edit = new QLineEdit(m_client);
    edit->setReadOnly(control.layout.readOnly);
    edit->setAlignment(alignmentOf(control.layout.align));
    connectTyping(control, edit);
    return edit;
}

QWidget *LayoutBuilder::textBox(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    VariableBinding *b = &m_bindings;
    ControlData *d = &control;
    auto *edit = new TextBox(m_client);
    edit->setReadOnly(control.layout.readOnly);
    edit->setTabChangesFocus(true);
    // Worked out at each call, because the binding can change after the box is built. With a
    // picture length of 80, a bound capacity of 200 gives 200, while no binding or a capacity of
    // -1 gives 80.
    const auto capacity = [d] {
        return d->bound && d->binding.capacity >= 0 ? d->binding.capacity
                                                    : d->layout.entryPicture.length;
    };
    edit->setCapacity(capacity);
    QObject::connect(edit, &QPlainTextEdit::textChanged, w, [q, b, d, edit, capacity] {
        if (q->programChanging())
            return;
        // Length is measured with two-character line breaks: "ab", a break and "cd" count as 6,
        // not 5. A capacity of 0 or less sets no limit in the check below.
        const QString text = lfToCrlf(edit->toPlainText());
        // The box refuses what does not fit before it comes in; should anything still get
        // past it, the last text taken comes back as one more step of the box's undo
        // history, which stays as it was.
        if ((capacity() > 0 && text.size() > capacity()) || !cp1252::canEncode(text)) {
            platform().play(Sound::Beep);
            // Putting the old text back raises textChanged again. While this object lives, the
            // nested call sees a program change and returns at once, which prevents recursion and
            // a false edit.
            ProgramChange change(*q);
            QTextCursor whole(edit->document());
            whole.select(QTextCursor::Document);
            whole.insertText(crlfToLf(d->lastGood));
            return;
        }
        // Updated only after both checks pass, so a refused text never becomes the one to restore.
        d->lastGood = text;
        b->edited(*d);
    });
    return edit;
}

// A button gives a command: the menu item's it names, else one of its own. Either way the
// command is a QAction, and the button follows it: greying the command greys the button.
QWidget *LayoutBuilder::button(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    const ControlSpec &layout = control.layout;
    auto *button = new QPushButton(layout.text, m_client);
    // The button with the focus is drawn as the one Enter presses (Window presses it).
    button->setAutoDefault(true);
    if (layout.isDefault)
        button->setDefault(true);
    button->setFlat(layout.flat);

    // Finds menu commands and those registered by earlier buttons. A name that is not found is
    // treated like an empty one, and the button gets its own command.
    QAction *command = layout.command.isEmpty() ? nullptr : m_controls.findCommand(layout.command);
    if (!command) {
        command = new QAction(layout.text, w);
        command->setObjectName(layout.useName);
        const QString name = layout.useName;
        QObject::connect(command, &QAction::triggered, w,
                         [q, name] { q->userEvent(EventKind::Accepted, name); });
        if (!layout.useName.isEmpty())
            m_controls.addCommand(layout.useName, command);
    }
    control.command = command;
    // Disabling acts on the command, so a button sharing a menu item's action greys that item as
    // well.
    if (layout.disabled)
        command->setEnabled(false);
    // The changed signal reports later changes only, so the present state is copied once by hand.
    button->setEnabled(command->isEnabled());
    QObject::connect(command, &QAction::changed, button,
                     [button, command] { button->setEnabled(command->isEnabled()); });
    // Clicks go through the command, so a shared menu action raises its event under the menu
    // item's name, not the button's. No second event is raised for the button.
    QObject::connect(button, &QPushButton::clicked, command, [command] { command->trigger(); });
    return button;
}

QWidget *LayoutBuilder::checkBox(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    ControlData *d = &control;
    const QString name = control.layout.useName;
    auto *box = new QCheckBox(control.layout.text, m_client);
    if (control.layout.textLeft)
        box->setLayoutDirection(Qt::RightToLeft);
    // clicked is not sent by setChecked(). The variable is written before the event is raised, so
    // whoever handles the event finds the new value; an unbound box still raises it.
    QObject::connect(box, &QCheckBox::clicked, w, [q, d, name](bool checked) {
        if (q->programChanging())
            return;
        if (d->bound)
            d->binding.write(checked ? QStringLiteral("1") : QStringLiteral("0"));
        q->userEvent(EventKind::Accepted, name);
    });
    return box;
}

// The button group is made even when no box is drawn, because option() needs it to join the
// buttons. Returning nullptr therefore does not mean that nothing was built.
QWidget *LayoutBuilder::optionGroup(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    ControlData *d = &control;
    const QString name = control.layout.useName;
    d->group = new QButtonGroup(w);
    d->group->setExclusive(true);
    QObject::connect(d->group, &QButtonGroup::idClicked, w, [q, d, name](int id) {
        if (q->programChanging())
            return;
        // The id written is the option's position from option(), so picking the second one stores
        // "2".
        if (d->bound)
            d->binding.write(QString::number(id));
        q->userEvent(EventKind::Accepted, name);
    });
    if (!control.layout.boxed)
        return nullptr;
    return new QGroupBox(control.layout.text, m_client);
}

QWidget *LayoutBuilder::option(ControlData &control)
{
    const ControlSpec &layout = control.layout;
    QAbstractButton *button = nullptr;
    if (!layout.picture.isEmpty()) {
        auto *tool = new QToolButton(m_client);
        tool->setCheckable(true);
        tool->setAutoRaise(true);
        tool->setText(layout.text);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button = tool;
    } else {
        button = new QRadioButton(layout.text, m_client);
    }
    // Ids count from 1 in building order: with two buttons already in the group, the next gets 3.
    // Building options in another order would change the values stored. An option whose parent has
    // no group is still made, but joins none.
    if (ControlData *group = m_controls.find(layout.parent); group && group->group)
        group->group->addButton(button, static_cast<int>(group->group->buttons().size()) + 1);
    return button;
}

QWidget *LayoutBuilder::dropDown(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    VariableBinding *b = &m_bindings;
    ControlData *d = &control;
    const QString name = control.layout.useName;
    auto *combo = new QComboBox(m_client);
    const bool editable = control.layout.kind == ControlKind::Combo;
    combo->setEditable(editable);
    // Keeps Enter from adding the typed text to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (control.layout.dropRows > 0)
        combo->setMaxVisibleItems(control.layout.dropRows);
    // setModel() does not take ownership, so the combo is made the model's parent to have it
    // deleted with it.
    d->model = new ListModel(combo);
    combo->setModel(d->model);
    if (editable) {
        // Qt's default completer would complete the text while the user types.
        combo->setCompleter(nullptr);
        connectTyping(control, combo->lineEdit());
    }
    QObject::connect(combo, &QComboBox::activated, w, [q, b, d, name, combo](int) {
        if (q->programChanging())
            return;
        // Leaving an editable drop-down whose text names one of its items makes Qt
        // pick that item: when the text is what the variable holds, nothing changed.
        if (combo->isEditable() && !d->dirty && d->bound &&
            combo->currentText() == formatPicture(d->layout.entryPicture, d->binding.read()))
            return;
        b->edited(*d);
        q->userEvent(b->commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
    });
    return combo;
}

QWidget *LayoutBuilder::list(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    const QString name = control.layout.useName;
    auto *view = new ListBox(m_client);
    control.model = new ListModel(view);
    // The model must be set before the connection below, since setModel() gives the view a new
    // selection model and a connection to the old one would hear nothing.
    view->setModel(control.model);
    view->setIndent(m_controls.units().toPixelsX(2));
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, w,
                     [q, name](const QModelIndex &current) {
                         // The current index becomes invalid when no row is current, for instance
                         // after the model is reset, and that is not reported as a selection.
                         if (!q->programChanging() && current.isValid())
                             q->userEvent(EventKind::NewSelection, name);
                     });
    QObject::connect(view, &QAbstractItemView::activated, w,
                     [q, name] { q->userEvent(EventKind::Accepted, name); });
    return view;
}

QWidget *LayoutBuilder::sheet(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    const QString name = control.layout.useName;
    auto *tabs = new QTabWidget(m_client);
    tabs->setUsesScrollButtons(true);
    tabs->setFocusPolicy(Qt::TabFocus);
    QObject::connect(tabs, &QTabWidget::currentChanged, w, [q, name](int) {
        if (!q->programChanging())
            q->userEvent(EventKind::NewSelection, name);
    });
    return tabs;
}

// Adds a page to the parent sheet, or does nothing when no sheet widget is found. The page is an
// empty placeholder, as controls are created on the client area.
QWidget *LayoutBuilder::tab(ControlData &control)
{
    ControlData *sheetData = m_controls.find(control.layout.parent);
    auto *tabs = sheetData ? qobject_cast<QTabWidget *>(sheetData->widget) : nullptr;
    if (tabs) {
        // The first page added becomes current and makes the sheet signal a change, which must not
        // pass for a user's selection.
        ProgramChange change(m_events);
        tabs->addTab(new QWidget, escapeMnemonics(control.layout.text));
        sheetData->tabs.push_back(control.layout.text);
        // Taken after the push, so positions count from 1, whereas Qt's tab indexes count from 0.
        control.tabPosition = static_cast<int>(sheetData->tabs.size());
    }
    return nullptr;
}

QWidget *LayoutBuilder::panel(ControlData &control)
{
    auto *frame = new QFrame(m_client);
    switch (control.layout.bevel) {
    case Bevel::Flat:
        frame->setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Sunken:
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case Bevel::Raised:
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
    frame->setLineWidth(2);
    fillBackground(frame, control.layout.background);
    // Mouse events pass through the panel to what lies beneath it, so it cannot block controls
    // sharing its area.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

// Makes only an empty, centred label; no picture is loaded here.
QWidget *LayoutBuilder::pictureBox(ControlData &)
{
    auto *label = new QLabel(m_client);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget *LayoutBuilder::progress(ControlData &control)
{
    auto *bar = new QProgressBar(m_client);
    // With both bounds 0, Qt shows a busy indicator instead of a measured bar.
    bar->setRange(control.layout.rangeLow, control.layout.rangeHigh);
    bar->setTextVisible(false);
    return bar;
}

// A positive digit count chooses a bounded box that commits at every value change; otherwise the
// value is committed once, when editing finishes.
QWidget *LayoutBuilder::spin(ControlData &control)
{
    QWidget *w = &m_window;
    EventQueue *q = &m_events;
    VariableBinding *b = &m_bindings;
    ControlData *d = &control;
    const QString name = control.layout.useName;
    const int digits = control.layout.digits;
    QSpinBox *spin = digits > 0 ? new BoundedSpinBox(digits, m_client) : new QSpinBox(m_client);
    // Set before connecting, because it can move the value: with a range of 5 to 50 the initial 0
    // becomes 5, which would otherwise be reported as user input.
    spin->setRange(control.layout.rangeLow, control.layout.rangeHigh);
    if (digits > 0) {
        // The variable takes each value as it is entered, even while the window closes (a
        // value entered by leaving the box then holds too).
        QObject::connect(spin, &QSpinBox::valueChanged, w, [q, b, d, name] {
            if (q->programChanging())
                return;
            d->dirty = true;
            // Committed before the event is raised, so an Accepted event finds the variable
            // already holding the value.
            const bool taken = b->commit(*d);
            q->userEvent(taken ? EventKind::Accepted : EventKind::Rejected, name);
        });
        return spin;
    }
    // Stepping through values raises nothing by itself here; Enter or leaving the box does, even
    // if the value is the same as before.
    QObject::connect(spin, &QSpinBox::editingFinished, w, [q, b, d, name] {
        if (q->programChanging())
            return;
        d->dirty = true;
        q->userEvent(b->commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
    });
    return spin;
}

} // namespace vantrel::gui
