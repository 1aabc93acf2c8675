/*
 * Carries values between variables and the controls that show them, as text passed through each
 * Binding's read and write functions. bind() attaches a binding and shows it at once; edited()
 * marks a control dirty, and commit() parses its text, writes it and shows the variable again.
 * commitTyped() does this for typed entries before a command runs. The bindings made here for
 * variables hold them by reference, so the variables must outlive them.
 */
#include "platform/gui/VariableBinding.h"

#include "data/record/Cp1252.h"
#include "platform/gui/BindingFormats.h"
#include "platform/gui/ControlTable.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/EventQueue.h"
#include "platform/services/PlatformServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace vantrel::gui {

namespace {

// Drop lists, check boxes and spin boxes are not among these, so commitTyped() passes them over.
bool isEditKind(ControlKind kind)
{
    return kind == ControlKind::Entry || kind == ControlKind::Combo || kind == ControlKind::TextBox;
}

} // namespace

Binding bindText(QString &variable, int capacity)
{
    Binding binding;
    binding.read = [&variable] { return variable; };
    binding.write = [&variable, capacity](const QString &value) {
        // A negative capacity means no limit. Text that is too long is refused whole, not cut, and
        // the variable keeps its value.
        if (capacity >= 0 && value.size() > capacity)
            return false;
        variable = value;
        return true;
    };
    binding.capacity = capacity;
    return binding;
}

namespace {

// A whole number shown as its digits, blank for zero; what it cannot hold is refused.
template <typename Integer> Binding bindInteger(Integer &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable == 0 ? QString() : QString::number(variable); };
    binding.write = [&variable](const QString &value) {
        bool ok = value.isEmpty();
        const qlonglong number = value.isEmpty() ? 0 : value.toLongLong(&ok);
        // toLongLong() has already refused text that is no number or exceeds 64 bits; this narrows
        // it to the variable's type, so 2147483648 is refused for a 32-bit one.
        if (!ok || number < std::numeric_limits<Integer>::min() ||
            number > std::numeric_limits<Integer>::max())
            return false;
        variable = static_cast<Integer>(number);
        return true;
    };
    return binding;
}

} // namespace

Binding bindNumber(std::int32_t &variable)
{
    return bindInteger(variable);
}

Binding bindNumber(std::int64_t &variable)
{
    return bindInteger(variable);
}

Binding bindFlag(std::uint8_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable ? QStringLiteral("1") : QStringLiteral("0"); };
    binding.write = [&variable](const QString &value) {
        // Any text other than "1" clears the flag; nothing is refused.
        variable = value == QLatin1String("1") ? 1 : 0;
        return true;
    };
    return binding;
}

Binding bindReadOnly(std::function<QString()> read)
{
    Binding binding;
    binding.read = std::move(read);
    // Refusing each write makes commit() beep and, unless a refused handler is set, show the value
    // again.
    binding.write = [](const QString &) { return false; };
    return binding;
}

VariableBinding::VariableBinding(ControlTable &controls, EventQueue &events)
    : m_controls(controls), m_events(events)
{}

void VariableBinding::bind(const QString &useName, Binding binding)
{
    ControlData *d = m_controls.data(useName);
    if (!d)
        return;
    d->binding = std::move(binding);
    d->bound = true;
    // The shorter limit wins: a picture of 30 with a capacity of 20 allows 20 characters, and a
    // picture without a length takes the capacity.
    if (d->binding.capacity > 0 && d->layout.entryPicture.kind == Picture::Kind::Text) {
        const int picture = d->layout.entryPicture.length;
        const int length =
            picture > 0 ? std::min(picture, d->binding.capacity) : d->binding.capacity;
        QLineEdit *edit = qobject_cast<QLineEdit *>(d->widget);
        if (auto *combo = qobject_cast<QComboBox *>(d->widget))
            edit = combo->lineEdit();
        if (edit) {
            edit->setMaxLength(length);
            // setValidator() does not delete the validator it replaces, which would otherwise stay
            // with the old length.
            delete edit->validator();
            edit->setValidator(new TextValidator(length, edit));
        }
        // Kept in the picture too, so that show() and commit() format and parse with the same
        // length the entry allows.
        d->layout.entryPicture.length = length;
    }
    show(*d);
}

void VariableBinding::display()
{
    for (const auto &d : m_controls.order())
        if (d->bound)
            show(*d);
}

void VariableBinding::display(const QString &useName)
{
    if (ControlData *d = m_controls.data(useName))
        show(*d);
}

void VariableBinding::show(ControlData &control)
{
    ControlData *d = &control;
    if (!d->bound)
        return;
    ProgramChange change(m_events);
    const QString value = d->binding.read ? d->binding.read() : QString();
    // The control is about to show the variable itself, so commitTyped() has nothing left to
    // deliver for it.
    d->dirty = false;
    // Arms edited(): the user's next change in this focused control sends one Selected event.
    if (d->widget && d->widget->hasFocus())
        d->shownAfresh = true;
    // The casts below are unchecked and rely on the widget's class fitting the layout's kind.
    switch (d->layout.kind) {
    case ControlKind::Text:
        static_cast<QLabel *>(d->widget)->setText(formatPicture(d->layout.entryPicture, value));
        m_controls.namePrompted(*d);
        // With an automatic width the new text changes the space needed, so the control is placed
        // again.
        if (d->position.width() == kAuto)
            m_controls.place(*d);
        break;
    case ControlKind::Entry: {
        // The entry being typed into keeps its cursor when its text stays.
        auto *edit = static_cast<QLineEdit *>(d->widget);
        const QString shown = formatPicture(d->layout.entryPicture, value);
        if (edit->text() == shown && edit->hasFocus())
            break;
        edit->setText(shown);
        // setText() leaves the cursor at the end, where a long value would show its tail.
        edit->setCursorPosition(0);
        break;
    }
    case ControlKind::Combo: {
        auto *combo = static_cast<QComboBox *>(d->widget);
        const QString shown = formatPicture(d->layout.entryPicture, value);
        if (combo->currentText() == shown && combo->hasFocus())
            break;
        // Clearing the index also clears the edit text, so it has to come before setEditText().
        combo->setCurrentIndex(-1);
        combo->setEditText(shown);
        combo->lineEdit()->setCursorPosition(0);
        break;
    }
    case ControlKind::DropList: {
        auto *combo = static_cast<QComboBox *>(d->widget);
        // A value not in the list gives -1, which leaves nothing selected.
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
        break;
    }
    case ControlKind::TextBox: {
        d->lastGood = value;
        // Showing what the box already shows keeps its undo history.
        auto *box = static_cast<QPlainTextEdit *>(d->widget);
        // The box holds bare line feeds while the variable has CR LF; unconverted, multi-line text
        // would always seem changed.
        if (box->toPlainText() != crlfToLf(value))
            box->setPlainText(crlfToLf(value));
        break;
    }
    case ControlKind::CheckBox:
        static_cast<QCheckBox *>(d->widget)->setChecked(value == QLatin1String("1"));
        break;
    case ControlKind::OptionGroup:
        // Text that is no number counts as 0, here and in the two kinds below.
        m_controls.checkOption(*d, value.toInt());
        break;
    case ControlKind::Progress:
        static_cast<QProgressBar *>(d->widget)->setValue(value.toInt());
        break;
    case ControlKind::Spin:
        static_cast<QSpinBox *>(d->widget)->setValue(value.toInt());
        break;
    default:
        break;
    }
}

void VariableBinding::update(const QString &useName)
{
    // The result of commit() is dropped: unlike commitTyped(), this tells of no Accepted or
    // Rejected.
    if (ControlData *d = m_controls.data(useName))
        commit(*d);
}

void VariableBinding::edited(ControlData &d)
{
    d.dirty = true;
    // The flag is cleared before the event goes out, so typing on sends no second Selected until
    // the control is shown again.
    if (d.shownAfresh && !m_events.programChanging()) {
        d.shownAfresh = false;
        m_events.userEvent(EventKind::Selected, d.layout.useName);
    }
}

void VariableBinding::commitTyped(const Event &command)
{
    for (const auto &d : m_controls.order()) {
        if (!d->dirty || d->layout.useName == command.control || !isEditKind(d->layout.kind))
            continue;
        const bool accepted = commit(*d);
        // Told after commit(), so an accepted value is already in its variable when the event goes
        // out.
        m_events.tell(
            Event{accepted ? EventKind::Accepted : EventKind::Rejected, d->layout.useName, 0});
    }
}

bool VariableBinding::commit(ControlData &d)
{
    if (!d.widget)
        return true;
    QString typed;
    if (auto *edit = qobject_cast<QLineEdit *>(d.widget))
        typed = edit->text();
    else if (auto *combo = qobject_cast<QComboBox *>(d.widget))
        typed = combo->currentText();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(d.widget))
        typed = lfToCrlf(text->toPlainText());
    else if (auto *spin = qobject_cast<QSpinBox *>(d.widget)) {
        // What is typed but not yet entered counts: Enter presses the default button
        // before a box that does not track the keyboard has taken its text.
        spin->interpretText();
        typed = QString::number(spin->value());
    }
    // Cleared whatever the outcome: refused text that stays in the control is not delivered again
    // until the user edits it.
    d.dirty = false;
    if (!d.bound)
        return true;
    std::optional<QString> value;
    switch (d.layout.kind) {
    case ControlKind::Entry:
    case ControlKind::Combo:
        value = parsePicture(d.layout.entryPicture, typed);
        break;
    case ControlKind::TextBox:
        // Text that Windows-1252 cannot encode leaves value empty, which counts as a refusal
        // below.
        if (cp1252::canEncode(typed))
            value = typed;
        break;
    default:
        value = typed;
        break;
    }
    if (value && d.binding.write(*value)) {
        // Shows the variable, not the typed text, so the control takes on the picture's form.
        show(d);
        return true;
    }
    platform().play(Sound::Beep);
    if (d.binding.refused) {
        // The text stays for the user to mend; whoever keeps it says why and where to go.
        d.binding.refused(typed);
        return false;
    }
    // Refused: beep, show the variable again and go back to the entry.
    show(d);
    QPointer<QWidget> widget = d.widget;
    // Runs once control is back in the event loop, because a focus change still under way could
    // undo an immediate setFocus(). The widget may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, &m_controls.window(), [widget] {
        if (widget)
            widget->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

} // namespace vantrel::gui
