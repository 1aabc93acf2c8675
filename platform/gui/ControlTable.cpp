/*
 * Holds the records of a window's controls and finds them by use name, with menu items, commands
 * and list menus in maps of their own. Records enter through add(), which stores each one both
 * under its key and in layout order; the widget is attached to the record afterwards, and watch()
 * then maps it and its children back to the record. Placing, fonts, pictures and tab texts work on
 * a live widget, with sizes converted from dialog units to pixels. connectPrompts() needs the
 * widgets made and relies on the layout order, since it links a label to a control that follows
 * it.
 */
#include "platform/gui/ControlTable.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/PictureLoader.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace vantrel::gui {

namespace {

// A mistyped name in the program is a fault to mend, not a state to live with: a debug
// build stops at it; the shipped program says so on stderr and goes on.
void defaultUnknownControl(const QString &useName)
{
#ifndef NDEBUG
    qFatal("No control or menu item is named \"%s\"", qPrintable(useName));
#else
    qWarning("No control or menu item is named \"%s\"", qPrintable(useName));
#endif
}

UnknownControlHandler &unknownControlHandler()
{
    static UnknownControlHandler handler = defaultUnknownControl;
    return handler;
}

} // namespace

UnknownControlHandler setUnknownControlHandler(UnknownControlHandler handler)
{
    // The old handler is returned so that a caller can put it back. An empty handler becomes the
    // default one, so reportUnknownControl() always has something to call.
    return std::exchange(unknownControlHandler(),
                         handler ? std::move(handler)
                                 : UnknownControlHandler(defaultUnknownControl));
}

void reportUnknownControl(const QString &useName)
{
    unknownControlHandler()(useName);
}

QString escapeMnemonics(QString text)
{
    // Qt reads a single & as a mnemonic mark and && as a plain one, so R&D becomes R&&D and is
    // shown as R&D.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Drops the shortcut after the tab, then each & that marks a mnemonic, keeping the character after
// it. "&Save && E&xit" followed by a tab and Ctrl+S gives "Save & Exit"; a lone & at the very end
// has nothing to mark and is kept.
QString withoutMnemonics(const QString &itemText)
{
    QString shown;
    const QString text = itemText.section(u'\t', 0, 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QString crlfToLf(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString lfToCrlf(QString text)
{
    // Existing pairs are reduced to \n first; otherwise the second replacement would turn \r\n
    // into \r\r\n.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

ControlTable::ControlTable(QWidget &window, const DialogUnits &units)
    : m_window(window), m_units(units)
{}

ControlData &ControlTable::add(const ControlSpec &layout)
{
    auto data = std::make_shared<ControlData>();
    data->layout = layout;
    data->position = QRect(layout.x, layout.y, layout.width, layout.height);
    // An unnamed control still needs a key, so it takes its index: the third control added, if
    // unnamed, becomes #2. The map and the order list share one record on the heap, so the
    // returned reference stays valid while either of them grows.
    const QString key =
        layout.useName.isEmpty() ? QStringLiteral("#%1").arg(m_order.size()) : layout.useName;
    m_controls.insert(key, data);
    m_order.push_back(data);
    return *data;
}

ControlData &ControlTable::windowData()
{
    if (!m_windowData)
        m_windowData = std::make_shared<ControlData>();
    return *m_windowData;
}

void ControlTable::addMenuItem(const QString &useName, QAction *item)
{
    m_menuItems.insert(useName, item);
}

void ControlTable::addCommand(const QString &useName, QAction *command)
{
    // The first command registered under a name is kept and a later one ignored, unlike in
    // addMenuItem(), where the later one replaces it.
    if (!m_commands.contains(useName))
        m_commands.insert(useName, command);
}

void ControlTable::addListMenu(const QString &useName, QMenu *menu)
{
    m_listMenus.insert(useName, menu);
}

// Input can go to an inner widget, such as the line edit inside a spin box, so children are
// filtered and mapped too. The widget must be set and have its children by now, because those made
// later are not covered.
void ControlTable::watch(ControlData &control, QObject *filter)
{
    control.widget->installEventFilter(filter);
    m_owners.insert(control.widget, &control);
    for (QWidget *child : control.widget->findChildren<QWidget *>()) {
        child->installEventFilter(filter);
        m_owners.insert(child, &control);
    }
}

ControlData *ControlTable::find(const QString &useName) const
{
    const auto it = m_controls.constFind(useName);
    return it == m_controls.constEnd() ? nullptr : it->get();
}

ControlData *ControlTable::data(const QString &useName) const
{
    ControlData *d = find(useName);
    if (!d)
        reportUnknownControl(useName);
    return d;
}

QAction *ControlTable::findMenuItem(const QString &useName) const
{
    return m_menuItems.value(useName, nullptr);
}

QAction *ControlTable::findCommand(const QString &useName) const
{
    return m_commands.value(useName, nullptr);
}

QMenu *ControlTable::listMenu(const QString &useName) const
{
    QMenu *menu = m_listMenus.value(useName, nullptr);
    if (!menu)
        reportUnknownControl(useName);
    return menu;
}

ControlData *ControlTable::owner(const QObject *watched) const
{
    return m_owners.value(watched, nullptr);
}

// Null until windowData() has been called, as asking here does not create the record.
const ControlData *ControlTable::windowAlerts() const
{
    return m_windowData.get();
}

bool ControlTable::hasName(const QString &useName) const
{
    return find(useName) != nullptr || m_menuItems.contains(useName);
}

bool ControlTable::isMenuShortcut(const QKeySequence &keys) const
{
    return std::any_of(m_menuItems.cbegin(), m_menuItems.cend(), [&keys](const QAction *item) {
        // Two empty sequences compare equal, so without the first test an empty key would match
        // each item that has no shortcut.
        return !item->shortcut().isEmpty() && item->shortcut() == keys;
    });
}

// Gives a button's press the name of its command: if a button named ok has a command whose object
// name is save, its Accepted event leaves with control set to save. Other kinds of event, and
// names that are menu items themselves, pass unchanged.
Event ControlTable::route(Event event) const
{
    if (event.kind == EventKind::Accepted)
        if (ControlData *d = find(event.control);
            d && d->command && !m_menuItems.contains(event.control))
            event.control = d->command->objectName();
    return event;
}

void ControlTable::place(ControlData &d) const
{
    if (!d.widget)
        return;
    // A picture box is sized by the natural size, because its pixmap may hold only the centre of
    // the picture.
    const QSize hint = d.layout.kind == ControlKind::Image && !d.pixmap.isNull()
                           ? d.natural
                           : d.widget->sizeHint();
    const int x = m_units.toPixelsX(d.position.x());
    const int y = m_units.toPixelsY(d.position.y());
    const int w =
        d.position.width() == kAuto ? hint.width() : m_units.toPixelsX(d.position.width());
    const int h =
        d.position.height() == kAuto ? hint.height() : m_units.toPixelsY(d.position.height());
    d.widget->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    if (auto *button = qobject_cast<QAbstractButton *>(d.widget);
        button && !button->icon().isNull()) {
        // The icon is a square 6 pixels smaller than the button's shorter side: 40 x 24 gives 18.
        // A button 10 pixels high would get 4, which the lower limit raises to 8.
        const int side = std::max(8, std::min(w, h) - 6);
        button->setIconSize(QSize(side, side));
    }
}

void ControlTable::applyFont(QWidget *widget, const FontSpec &layout) const
{
    widget->setFont(makeFont(layout, m_window.font()));
    if (layout.color.isValid()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, layout.color);
        palette.setColor(QPalette::ButtonText, layout.color);
        palette.setColor(QPalette::Text, layout.color);
        widget->setPalette(palette);
    }
}

void ControlTable::showPicture(ControlData &d, const QString &picture, bool resize,
                               const QSize &shownAtMost) const
{
    d.layout.picture = picture;
    if (auto *label = qobject_cast<QLabel *>(d.widget);
        label && d.layout.kind == ControlKind::Image) {
        // A box that will be cut smaller needs only the centre of a large picture, and a
        // pixel more each way for the rounding of dialog units.
        const QSize atMost = shownAtMost.isValid()
                                 ? QSize(m_units.toPixelsX(shownAtMost.width()) + 1,
                                         m_units.toPixelsY(shownAtMost.height()) + 1)
                                 : QSize();
        // The label's and the record's hold on the old pixmap are dropped before loading, so that
        // it need not stay in memory while the new picture is decoded.
        label->clear();
        d.pixmap = QPixmap();
        d.pixmap = loadPicture(picture, atMost, d.natural);
        label->setPixmap(d.pixmap);
        if (resize && !d.pixmap.isNull()) {
            // A picture box takes its picture's own size when the picture is loaded.
            d.position.setSize(m_units.toUnits(d.natural));
            place(d);
        }
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(d.widget)) {
        const QIcon icon = loadIcon(picture);
        button->setIcon(icon);
        // A button showing a picture still has its caption to be named by, or its tip.
        if (d.layout.accessibleName.isEmpty())
            button->setAccessibleName(icon.isNull()             ? QString()
                                      : d.layout.text.isEmpty() ? d.layout.tip
                                                                : withoutMnemonics(d.layout.text));
        // Until the picture can be shown, the button shows its text.
        button->setText(icon.isNull() ? (d.layout.text.isEmpty() ? QFileInfo(picture).baseName()
                                                                 : d.layout.text)
                                      : QString());
        if (auto *tool = qobject_cast<QToolButton *>(button))
            tool->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                                   : Qt::ToolButtonIconOnly);
        if (resize)
            place(d);
    }
}

void ControlTable::checkOption(ControlData &d, int number) const
{
    if (!d.group)
        return;
    if (QAbstractButton *button = d.group->button(number)) {
        button->setChecked(true);
        return;
    }
    // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusiveness is
    // lifted while the buttons are cleared. This path is taken for a number that no button has,
    // such as the 0 that selectOption() takes to clear the group.
    d.group->setExclusive(false);
    for (QAbstractButton *button : d.group->buttons())
        button->setChecked(false);
    d.group->setExclusive(true);
}

void ControlTable::setTabText(ControlData &sheet, int position, const QString &text) const
{
    auto *tabs = qobject_cast<QTabWidget *>(sheet.widget);
    if (!tabs || position < 1 || position > static_cast<int>(sheet.tabs.size()))
        return;
    tabs->setTabText(position - 1, escapeMnemonics(text));
    sheet.tabs[position - 1] = text;
}

QString ControlTable::tabText(const ControlData &sheet, int position) const
{
    if (position < 1 || position > static_cast<int>(sheet.tabs.size()))
        return {};
    return sheet.tabs[position - 1];
}

void ControlTable::namePrompted(ControlData &prompt) const
{
    auto *label = qobject_cast<QLabel *>(prompt.widget);
    if (prompt.prompted && prompt.prompted->widget && label)
        prompt.prompted->widget->setAccessibleName(withoutMnemonics(label->text()));
}

void ControlTable::connectPrompts(const QString &windowCaption)
{
    // A fixed text with a mnemonic leads to the control after it, as a prompt does.
    for (std::size_t i = 0; i + 1 < m_order.size(); ++i) {
        ControlData &prompt = *m_order[i];
        auto *label = qobject_cast<QLabel *>(prompt.widget);
        if (!label || !prompt.layout.text.contains(QLatin1Char('&')))
            continue;
        // The search passes over records without a widget and widgets that take no focus, and
        // stops at the first that does, which may be several places further on.
        for (std::size_t j = i + 1; j < m_order.size(); ++j) {
            QWidget *next = m_order[j]->widget;
            if (next && next->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(next);
                break;
            }
        }
    }
    // Runs after the buddies are set, because naming gives a label a buddy only where it has none
    // yet.
    nameForScreenReaders(windowCaption);
}

// Buttons, check boxes and options are named by their captions (a picture button in
// showPicture); an entry, list or sheet by the fixed text just before it on its row, its
// prompt, so a renamed caption renames it; else by its tip, else by the layout's name for it.
void ControlTable::nameForScreenReaders(const QString &windowCaption)
{
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        ControlData &d = *m_order[i];
        if (!d.widget)
            continue;
        if (!d.layout.accessibleName.isEmpty()) {
            d.widget->setAccessibleName(d.layout.accessibleName);
            continue;
        }
        switch (d.layout.kind) {
        case ControlKind::Entry:
        case ControlKind::Combo:
        case ControlKind::DropList:
        case ControlKind::TextBox:
        case ControlKind::Spin:
        case ControlKind::List:
        case ControlKind::Sheet:
        case ControlKind::Progress: {
            ControlData *before = i > 0 ? m_order[i - 1].get() : nullptr;
            auto *prompt = before && before->layout.kind == ControlKind::Text
                               ? qobject_cast<QLabel *>(before->widget)
                               : nullptr;
            // For an entry at y 20 with height 12, a text counts as on the same row from y 16 to
            // 31, provided it starts further left. The height is taken as at least 8, so a very
            // small one still leaves a range to match.
            const bool sameRow =
                prompt && before->position.y() >= d.position.y() - 4 &&
                before->position.y() < d.position.y() + std::max(d.position.height(), 8) &&
                before->position.x() < d.position.x();
            if (sameRow) {
                // This link lets ControlProperties::setText() rename the control when the label
                // changes, by calling namePrompted() again.
                before->prompted = &d;
                namePrompted(*before);
                // Screen readers on Linux also follow the label to what it labels.
                if (!prompt->buddy())
                    prompt->setBuddy(d.widget);
            } else if (!d.layout.tip.isEmpty()) {
                d.widget->setAccessibleName(d.layout.tip);
            } else if (d.layout.kind == ControlKind::TextBox) {
                d.widget->setAccessibleName(windowCaption); // the page it fills
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace vantrel::gui
