#include "platform/gui/Window.h"

#include "data/record/Cp1252.h"
#include "platform/services/PlatformServices.h"
#include "platform/gui/BindingFormats.h"
#include "platform/gui/BuiltInPictures.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/LayoutBuilder.h"
#include "platform/gui/ListModel.h"
#include "platform/gui/PictureLoader.h"
#include "platform/gui/WindowParts.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace vantrel::gui {

namespace {

bool isEditKind(ControlKind kind)
{
    return kind == ControlKind::Entry || kind == ControlKind::Combo || kind == ControlKind::TextBox;
}

} // namespace

QString escapeMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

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
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// ---------------------------------------------------------------------------
// Bindings

Binding bindText(QString &variable, int capacity)
{
    Binding binding;
    binding.read = [&variable] { return variable; };
    binding.write = [&variable, capacity](const QString &value) {
        if (capacity >= 0 && value.size() > capacity)
            return false;
        variable = value;
        return true;
    };
    binding.capacity = capacity;
    return binding;
}

Binding bindNumber(std::int32_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable == 0 ? QString() : QString::number(variable); };
    binding.write = [&variable](const QString &value) {
        bool ok = value.isEmpty();
        const qlonglong number = value.isEmpty() ? 0 : value.toLongLong(&ok);
        if (!ok || number < INT32_MIN || number > INT32_MAX)
            return false;
        variable = static_cast<std::int32_t>(number);
        return true;
    };
    return binding;
}

Binding bindNumber(std::int64_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable == 0 ? QString() : QString::number(variable); };
    binding.write = [&variable](const QString &value) {
        bool ok = value.isEmpty();
        const qlonglong number = value.isEmpty() ? 0 : value.toLongLong(&ok);
        if (!ok)
            return false;
        variable = number;
        return true;
    };
    return binding;
}

Binding bindFlag(std::uint8_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable ? QStringLiteral("1") : QStringLiteral("0"); };
    binding.write = [&variable](const QString &value) {
        variable = value == QLatin1String("1") ? 1 : 0;
        return true;
    };
    return binding;
}

Binding bindReadOnly(std::function<QString()> read)
{
    Binding binding;
    binding.read = std::move(read);
    binding.write = [](const QString &) { return false; };
    return binding;
}

// ---------------------------------------------------------------------------
// Building

Window::Window(const WindowSpec &layout, QWidget *parent)
    : QDialog(parent ? parent : (layout.modal ? QApplication::activeWindow() : nullptr)),
      m_layout(layout)
{
    Qt::WindowFlags flags;
    if (m_layout.frameless)
        flags = (m_layout.modal ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
    else if (m_layout.modal)
        // Customised: without it the window manager is told nothing of the hints and gives a
        // dialog the minimise and maximise buttons of a main window.
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowCloseButtonHint |
                (m_layout.systemMenu ? Qt::WindowSystemMenuHint : Qt::WindowFlags());
    else
        flags = Qt::Window;
    if (m_layout.maximiseBox)
        flags |= Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setObjectName(m_layout.label);
    installHelpKey(); // F1 in this window or any other asks for the guide
    setAttribute(Qt::WA_DeleteOnClose, false);

    const QFont windowFont = makeFont(m_layout.font, QApplication::font());
    QWidget::setFont(windowFont);
    m_units = DialogUnits(windowFont);
    if (m_layout.background.isValid()) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, m_layout.background);
        setPalette(palette);
        setAutoFillBackground(true);
    }

    buildFrame();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        const bool tickWaiting =
            std::any_of(m_pending.begin(), m_pending.end(),
                        [](const Event &e) { return e.kind == EventKind::Timer; });
        if (!tickWaiting)
            userEvent(EventKind::Timer, {});
    });

    build();
    // A control that gets the focus in a scrolled client is scrolled into view as a whole
    // (the scroll area's own ensureWidgetVisible is content with an entry's cursor).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!m_scroller || !now || !m_client->isAncestorOf(now))
            return;
        const QRect shown(now->mapTo(m_client, QPoint(0, 0)), now->size());
        const int room = m_units.toPixelsX(4);
        m_scroller->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + room,
                                  shown.height() / 2 + room);
    });
    setWindowTitle(m_layout.caption);
    if (!m_layout.icon.isEmpty())
        setIcon(m_layout.icon);
    if (m_layout.timer > 0)
        setTimer(m_layout.timer);

    fitToClient(QSize(m_units.toPixelsX(m_layout.width), m_units.toPixelsY(m_layout.height)));
}

namespace {

// The working area of the screen a window is on (or will open on): the screen less the
// desktop's panels.
QRect workingArea(const QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// The client area is the window itself, or the central widget of a main window frame
// when the layout asks for menus, a tool bar or a status bar.
void Window::buildFrame()
{
    const bool framed =
        !m_layout.menus.empty() || !m_layout.toolBar.empty() || !m_layout.statusZones.empty();
    if (!framed) {
        m_client = new QWidget(this);
        m_client->setObjectName(QStringLiteral("client"));
        return;
    }
    m_frame = new QMainWindow(this);
    m_frame->setWindowFlags(Qt::Widget); // it makes itself a window of its own otherwise
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setContextMenuPolicy(Qt::NoContextMenu); // no menu to hide the tool bar
    m_client = new QWidget(m_frame);
    m_client->setObjectName(QStringLiteral("client"));
    m_frame->setCentralWidget(m_client);
    if (!m_layout.menus.empty()) {
        m_menuBar = new QMenuBar(m_frame);
        m_menuBar->setObjectName(QStringLiteral("menubar"));
        m_frame->setMenuBar(m_menuBar);
        LayoutBuilder(*this).buildMenus(m_menuBar);
    }
    if (!m_layout.toolBar.empty()) {
        m_toolBar = new QToolBar(m_frame);
        m_toolBar->setObjectName(QStringLiteral("toolbar"));
        m_toolBar->setMovable(false);
        m_toolBar->setFloatable(false);
        m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const QString &item : m_layout.toolBar) {
            if (item.isEmpty()) {
                m_toolBar->addSeparator();
                continue;
            }
            if (QAction *action = m_commands.value(item))
                m_toolBar->addAction(action);
        }
        m_frame->addToolBar(Qt::TopToolBarArea, m_toolBar);
    }
    if (!m_layout.statusZones.empty()) {
        m_statusBar = new QStatusBar(m_frame);
        m_statusBar->setObjectName(QStringLiteral("statusbar"));
        m_statusBar->setSizeGripEnabled(m_layout.resizable);
        for (int zoneWidth : m_layout.statusZones) {
            auto *zone = new QLabel(m_statusBar);
            zone->setObjectName(QStringLiteral("zone%1").arg(m_statusZones.size() + 1));
            zone->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            if (zoneWidth > 0)
                zone->setFixedWidth(m_units.toPixelsX(zoneWidth));
            m_statusBar->addPermanentWidget(zone, zoneWidth > 0 ? 0 : 1);
            m_statusZones.push_back(zone);
        }
        m_frame->setStatusBar(m_statusBar);
    }
}

// Sizes the window so that its client area is `pixels` large: the frame's bars take what
// they need above and below it.
void Window::fitToClient(const QSize &pixels)
{
    QSize outer = pixels;
    if (m_frame) {
        for (QWidget *bar : {static_cast<QWidget *>(m_menuBar), static_cast<QWidget *>(m_toolBar),
                             static_cast<QWidget *>(m_statusBar)})
            if (bar)
                outer.rheight() += bar->sizeHint().height();
    }
    m_wanted = pixels;
    const bool scroll = !fitsScreen(outer - pixels + clientExtent());
    scrollClient(scroll);
    const bool fixed = !m_layout.resizable && !m_layout.maximised;
    const auto apply = [this, fixed](const QSize &size) {
        if (fixed)
            setFixedSize(size);
        else
            resize(size);
        layOutFrame();
    };
    if (scroll) {
        // As large as the working area allows; the client scrolls within it.
        const QSize area = workingArea(this).size();
        apply(outer.boundedTo(area));
        return;
    }
    apply(outer);
    // The frame may space its bars a little differently from their own hints.
    const QSize missing = pixels - m_client->size();
    if (m_frame && !missing.isNull() && pixels.height() > 0)
        apply(outer + missing);
}

// The window's outer size (client and bars) within the working area of its screen, less
// what a window manager's decorations take.
bool Window::fitsScreen(const QSize &outer) const
{
    const QRect area = workingArea(this);
    if (!area.isValid())
        return true;
    QSize decorations;
    if (isVisible())
        decorations = frameGeometry().size() - geometry().size();
    return outer.width() + decorations.width() <= area.width() &&
           outer.height() + decorations.height() <= area.height();
}

// What the client needs to show all it holds: the size asked for, or more where the
// program has placed controls beyond it.
QSize Window::clientExtent() const
{
    const QRect held = m_client->childrenRect();
    QSize extent = m_wanted;
    if (held.isValid())
        extent = extent.expandedTo(QSize(held.right() + 1, held.bottom() + 1));
    return extent;
}

// A maximised window has the working area and no more: its client scrolls once the
// controls reach beyond the room the window gives them. Any other window is sized to its
// client (fitToClient) and scrolls when that does not fit the working area.
void Window::updateScrolling()
{
    if (!m_layout.maximised || !isVisible())
        return;
    const QSize extent = clientExtent();
    const QSize room = m_scroller ? m_scroller->size() : m_client->size();
    scrollClient(extent.width() > room.width() || extent.height() > room.height());
}

// Puts the client into a scroll area inside the window (or its frame), or takes it out
// again: a window that fits shows its client as it is.
void Window::scrollClient(bool scroll)
{
    if (scroll == (m_scroller != nullptr)) {
        if (m_scroller)
            m_client->setMinimumSize(clientExtent());
        return;
    }
    if (scroll) {
        m_scroller = new QScrollArea(m_frame ? static_cast<QWidget *>(m_frame) : this);
        m_scroller->setObjectName(QStringLiteral("clientScroller"));
        m_scroller->setFrameShape(QFrame::NoFrame);
        m_scroller->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control
        m_scroller->setWidgetResizable(true);    // more room than asked for goes to the client
        m_scroller->setBackgroundRole(QPalette::Window);
        if (m_frame)
            m_frame->takeCentralWidget();
        m_client->setMinimumSize(clientExtent());
        m_scroller->setWidget(m_client);
        if (m_frame)
            m_frame->setCentralWidget(m_scroller);
        else
            m_scroller->setGeometry(rect());
        m_scroller->show();
        return;
    }
    QScrollArea *scroller = std::exchange(m_scroller, nullptr);
    scroller->takeWidget();
    m_client->setMinimumSize(0, 0);
    if (m_frame) {
        m_frame->takeCentralWidget();
        m_frame->setCentralWidget(m_client);
    } else {
        m_client->setParent(this);
        m_client->setGeometry(rect());
    }
    m_client->show();
    delete scroller;
}

// The frame lays its bars and the client out at once, not when it is next shown: the
// window's users read the client's size straight after giving the window its size.
void Window::layOutFrame()
{
    if (!m_frame)
        return;
    m_frame->setGeometry(rect());
    if (QLayout *layout = m_frame->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

Window::~Window()
{
    // The controls outlive their data by a moment (Qt deletes them with the window after
    // the members have gone), and a line edit that loses the focus then would report its
    // edit to data already freed: they report nothing from here on.
    m_ending = true;
    m_timer->stop();
    // QDialog hides the window after this part of it has gone, which moves the focus.
    QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
}

void Window::build()
{
    LayoutBuilder builder(*this);
    for (const ControlSpec &layout : m_layout.controls) {
        auto data = std::make_shared<ControlData>();
        data->layout = layout;
        data->position = QRect(layout.x, layout.y, layout.width, layout.height);
        const QString key =
            layout.useName.isEmpty() ? QStringLiteral("#%1").arg(m_order.size()) : layout.useName;
        m_controls.insert(key, data);
        m_order.push_back(data);
        data->widget = builder.build(*data);
        if (data->widget) {
            data->widget->setObjectName(layout.useName);
            if (layout.font.color.isValid() || !layout.font.face.isEmpty() ||
                layout.font.points > 0 || layout.font.bold || layout.font.italic)
                applyFont(data->widget, layout.font);
            if (!layout.tip.isEmpty())
                data->widget->setToolTip(layout.tip);
            // Not a tab stop: a button then takes no focus at all (a click leaves the keyboard
            // where it was, so Enter still presses what it pressed before); other controls
            // take it from a click.
            if (layout.skip)
                data->widget->setFocusPolicy(layout.kind == ControlKind::Button ? Qt::NoFocus
                                                                                : Qt::ClickFocus);
            if (layout.disabled)
                data->widget->setEnabled(false);
            if (!layout.picture.isEmpty())
                showPicture(*data, layout.picture, false);
            place(*data);
            data->widget->setHidden(layout.hidden);
        }
    }

    // A fixed text with a mnemonic leads to the control after it, as a prompt does.
    for (std::size_t i = 0; i + 1 < m_order.size(); ++i) {
        ControlData &prompt = *m_order[i];
        auto *label = qobject_cast<QLabel *>(prompt.widget);
        if (!label || !prompt.layout.text.contains(QLatin1Char('&')))
            continue;
        for (std::size_t j = i + 1; j < m_order.size(); ++j) {
            QWidget *next = m_order[j]->widget;
            if (next && next->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(next);
                break;
            }
        }
    }

    nameForScreenReaders();

    for (const auto &data : m_order) {
        if (!data->widget)
            continue;
        data->widget->installEventFilter(this);
        m_owners.insert(data->widget, data.get());
        for (QWidget *child : data->widget->findChildren<QWidget *>()) {
            child->installEventFilter(this);
            m_owners.insert(child, data.get());
        }
    }
}

// Buttons, check boxes and options are named by their captions (a picture button in
// showPicture); an entry, list or sheet by the fixed text just before it on its row, its
// prompt, so a renamed caption renames it; else by its tip, else by the layout's name for it.
void Window::nameForScreenReaders()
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
            const bool sameRow =
                prompt && before->position.y() >= d.position.y() - 4 &&
                before->position.y() < d.position.y() + std::max(d.position.height(), 8) &&
                before->position.x() < d.position.x();
            if (sameRow) {
                before->prompted = &d;
                namePrompted(*before);
                // Screen readers on Linux also follow the label to what it labels.
                if (!prompt->buddy())
                    prompt->setBuddy(d.widget);
            } else if (!d.layout.tip.isEmpty()) {
                d.widget->setAccessibleName(d.layout.tip);
            } else if (d.layout.kind == ControlKind::TextBox) {
                d.widget->setAccessibleName(m_layout.caption); // the page it fills
            }
            break;
        }
        default:
            break;
        }
    }
}

void Window::namePrompted(ControlData &prompt)
{
    auto *label = qobject_cast<QLabel *>(prompt.widget);
    if (prompt.prompted && prompt.prompted->widget && label)
        prompt.prompted->widget->setAccessibleName(withoutMnemonics(label->text()));
}

void Window::applyFont(QWidget *widget, const FontSpec &layout) const
{
    widget->setFont(makeFont(layout, QWidget::font()));
    if (layout.color.isValid()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, layout.color);
        palette.setColor(QPalette::ButtonText, layout.color);
        palette.setColor(QPalette::Text, layout.color);
        widget->setPalette(palette);
    }
}

void Window::place(ControlData &d)
{
    if (!d.widget)
        return;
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
        const int side = std::max(8, std::min(w, h) - 6);
        button->setIconSize(QSize(side, side));
    }
}

// ---------------------------------------------------------------------------
// Running

void Window::setProcedure(Procedure procedure)
{
    m_procedure = std::move(procedure);
}

void Window::open()
{
    if (m_opened && isVisible())
        return;
    m_ending = false;
    m_exposed = false;
    if (m_layout.modal) {
        setWindowModality(Qt::ApplicationModal);
        QWidget *active = QApplication::activeWindow();
        if (!active && parentWidget())
            active = parentWidget()->window(); // shown but not yet activated
        if (active != this)
            m_returnTo = active;
    }
    if (m_layout.maximised) {
        // Without a window manager to maximise it, the window takes the screen itself.
        if (QScreen *screen = QApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
        updateScrolling();
    } else {
        if (m_layout.centred) {
            QRect area;
            if (parentWidget() && parentWidget()->isVisible())
                area = parentWidget()->window()->geometry();
            else if (QScreen *screen = QApplication::primaryScreen())
                area = screen->availableGeometry();
            if (area.isValid())
                move(area.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    // A window manager gives a window that opens the keyboard; without one it stays
    // with whatever had it, and the focus given to a control reports nothing.
    activateWindow();
    if (windowHandle())
        windowHandle()->installEventFilter(this); // to see it exposed
    m_opened = true;
    post(EventKind::OpenWindow);
}

void Window::run()
{
    if (!m_opened || isHidden())
        open();
    if (!m_ending) {
        m_running = true;
        if (m_layout.modal) {
            exec(); // ends when end() hides the window
        } else {
            QEventLoop loop;
            m_loop = &loop;
            loop.exec();
            m_loop = nullptr;
        }
        m_running = false;
    }
    hide();
}

void Window::end()
{
    m_ending = true;
    m_pending.clear();
    m_timer->stop();
    if (m_loop)
        m_loop->quit();
    hide();
    // Closed before it was ever on the screen (a printout that finds nothing closes its progress
    // window in its first event): the platform has put off the activation that showing asked
    // for until the window is mapped, and would make it then, after the close, leaving the
    // window below without the keyboard (its Alt keys would type into a field). The window's
    // platform window goes, and that activation with it; showing it again makes a new one.
    if (!m_exposed && windowHandle())
        destroy();
    // The window it was opened over takes the keyboard back. A window manager would hand
    // it over; a closing dialog does not, and without one nothing would.
    if (m_returnTo && m_returnTo->isVisible())
        m_returnTo->activateWindow();
    m_returnTo = nullptr;
}

bool Window::isRunning() const
{
    return m_running && !m_ending;
}

void Window::keepOpen()
{
    m_keepOpen = true;
}

void Window::post(EventKind kind, const QString &control, int key)
{
    m_pending.push_back(commandEvent(Event{kind, control, key}));
    if (m_handlerDepth == 0 && !m_drainScheduled) {
        m_drainScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_drainScheduled = false;
                if (m_handlerDepth == 0)
                    runPending();
            },
            Qt::QueuedConnection);
    }
}

void Window::deliver(const Event &event)
{
    m_pending.push_back(commandEvent(event));
    if (m_handlerDepth == 0)
        runPending();
}

void Window::userEvent(EventKind kind, const QString &control, int key)
{
    if (m_programChange > 0 || m_ending)
        return;
    deliver(Event{kind, control, key});
}

void Window::runPending()
{
    while (!m_pending.empty() && !m_ending) {
        const Event event = m_pending.front();
        m_pending.pop_front();
        ++m_handlerDepth;
        handle(event);
        --m_handlerDepth;
    }
}

void Window::handle(const Event &event)
{
    // A command takes what has been typed but not yet left: the entry's own Accepted
    // (or Rejected) comes first, as leaving the entry would have delivered it.
    const bool command = event.kind == EventKind::Accepted ||
                         event.kind == EventKind::NewSelection ||
                         event.kind == EventKind::AlertKey || event.kind == EventKind::CloseWindow;
    if (command) {
        for (const auto &d : m_order) {
            if (!d->dirty || d->layout.useName == event.control || !isEditKind(d->layout.kind))
                continue;
            const bool accepted = commit(*d);
            if (m_procedure)
                m_procedure(Event{accepted ? EventKind::Accepted : EventKind::Rejected,
                                  d->layout.useName, 0});
        }
    }
    if (m_procedure)
        m_procedure(event);
    if (event.kind == EventKind::CloseWindow) {
        if (!m_keepOpen)
            end();
        m_keepOpen = false;
    }
}

void Window::edited(ControlData &d)
{
    d.dirty = true;
    if (d.shownAfresh && m_programChange == 0) {
        d.shownAfresh = false;
        userEvent(EventKind::Selected, d.layout.useName);
    }
}

bool Window::commit(ControlData &d)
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
    else if (auto *spin = qobject_cast<QSpinBox *>(d.widget))
        typed = QString::number(spin->value());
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
        if (cp1252::canEncode(typed))
            value = typed;
        break;
    default:
        value = typed;
        break;
    }
    if (value && d.binding.write(*value)) {
        display(d.layout.useName);
        return true;
    }
    platform().play(Sound::Beep);
    if (d.binding.refused) {
        // The text stays for the user to mend; whoever keeps it says why and where to go.
        d.binding.refused(typed);
        return false;
    }
    // Refused: beep, show the variable again and go back to the entry.
    display(d.layout.useName);
    QPointer<QWidget> widget = d.widget;
    QTimer::singleShot(0, this, [widget] {
        if (widget)
            widget->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

// ---------------------------------------------------------------------------
// Qt events

bool Window::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_opened)
        userEvent(EventKind::GainFocus, {});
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
    if (m_ending)
        return;
    userEvent(EventKind::CloseWindow, {});
}

void Window::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_frame)
        layOutFrame();
    else
        (m_scroller ? static_cast<QWidget *>(m_scroller) : m_client)->setGeometry(rect());
    updateScrolling();
    if (m_opened && isVisible())
        userEvent(EventKind::Sized, {});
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
    ControlData *owner = m_owners.value(watched, nullptr);
    const QString name = owner ? owner->layout.useName : QString();

    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back to the window restores the focus; that is not a new selection.
        if (owner && widget == owner->widget && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && !m_showing) {
            owner->shownAfresh = false;
            userEvent(EventKind::Selected, name);
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // The menu's keys come first: an entry would take some of them for itself (Ctrl+U
        // and Ctrl+D delete text in a line edit on some desktops) and the command be lost.
        auto *key = static_cast<QKeyEvent *>(event);
        if (owner && isMenuShortcut(QKeySequence(key->keyCombination())))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (owner && std::find(owner->alertKeys.begin(), owner->alertKeys.end(), key->key()) !=
                         owner->alertKeys.end()) {
            userEvent(EventKind::AlertKey, name, key->key());
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && owner && owner->layout.kind == ControlKind::Button) {
            // Enter presses the button that has the focus, as Space does.
            if (auto *button = qobject_cast<QAbstractButton *>(owner->widget);
                button && button->isEnabled() && !key->isAutoRepeat())
                button->click();
            return true;
        }
        if (enter && owner && owner->layout.kind != ControlKind::TextBox &&
            owner->layout.kind != ControlKind::List) {
            for (const auto &d : m_order)
                if (d->layout.isDefault && d->widget && d->widget->isEnabled() &&
                    d->widget->isVisible()) {
                    if (owner->dirty && m_programChange == 0)
                        userEvent(commit(*owner) ? EventKind::Accepted : EventKind::Rejected, name);
                    static_cast<QAbstractButton *>(d->widget)->click();
                    return true;
                }
        }
        if (key->key() == Qt::Key_Escape && m_layout.modal) {
            userEvent(EventKind::CloseWindow, {});
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_windowAlertsMouse) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            int code = 0;
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
                code = MouseKey::LeftDouble;
            else if (mouse->button() == Qt::LeftButton)
                code = MouseKey::Left;
            else if (mouse->button() == Qt::RightButton)
                code = MouseKey::Right;
            ControlData *windowAlerts = data(QStringLiteral("#window"));
            if (code && windowAlerts &&
                std::find(windowAlerts->alertKeys.begin(), windowAlerts->alertKeys.end(), code) !=
                    windowAlerts->alertKeys.end()) {
                userEvent(EventKind::AlertKey, {}, code);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Controls

ControlData *Window::data(const QString &useName) const
{
    const auto it = m_controls.constFind(useName);
    return it == m_controls.constEnd() ? nullptr : it->get();
}

QWidget *Window::control(const QString &useName) const
{
    ControlData *d = data(useName);
    return d ? d->widget : nullptr;
}

bool Window::isMenuShortcut(const QKeySequence &keys) const
{
    return std::any_of(m_menuItems.cbegin(), m_menuItems.cend(), [&keys](const QAction *item) {
        return !item->shortcut().isEmpty() && item->shortcut() == keys;
    });
}

QAction *Window::menuItem(const QString &useName) const
{
    return m_menuItems.value(useName, nullptr);
}

QAction *Window::command(const QString &useName) const
{
    if (QAction *item = menuItem(useName))
        return item;
    ControlData *d = data(useName);
    return d ? d->command : nullptr;
}

// A button that gives a menu item's command reports the menu item, however it was pressed.
Event Window::commandEvent(Event event) const
{
    if (event.kind == EventKind::Accepted)
        if (ControlData *d = data(event.control);
            d && d->command && !m_menuItems.contains(event.control))
            event.control = d->command->objectName();
    return event;
}

bool Window::has(const QString &useName) const
{
    return data(useName) != nullptr || m_menuItems.contains(useName);
}

void Window::setPosition(const QString &useName, int x, int y, int width, int height)
{
    ControlData *d = data(useName);
    if (!d)
        return;
    d->position = QRect(x, y, width, height);
    place(*d);
    updateScrolling();
}

QRect Window::position(const QString &useName) const
{
    ControlData *d = data(useName);
    if (!d)
        return {};
    QRect result = d->position;
    if (d->widget) {
        if (result.width() == kAuto)
            result.setWidth(m_units.toUnitsX(d->widget->width()));
        if (result.height() == kAuto)
            result.setHeight(m_units.toUnitsY(d->widget->height()));
    }
    return result;
}

QSize Window::clientSize() const
{
    return m_units.toUnits(m_client->size());
}

void Window::setClientSize(int width, int height)
{
    fitToClient(QSize(m_units.toPixelsX(width), m_units.toPixelsY(height)));
    if (m_layout.centred && isVisible())
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() -
                 QPoint(this->width() / 2, this->height() / 2));
}

void Window::setText(const QString &useName, const QString &text)
{
    if (QAction *action = menuItem(useName)) {
        const QString shortcutText = action->property("shortcutText").toString();
        action->setText(shortcutText.isEmpty() ? text : text + u'\t' + shortcutText);
        action->setIconText(withoutMnemonics(text));
        return;
    }
    ControlData *d = data(useName);
    if (!d)
        return;
    ProgramChange change(*this);
    d->layout.text = text;
    if (d->layout.kind == ControlKind::Tab) {
        setTabText(d->layout.parent, d->tabPosition, text);
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(d->widget)) {
        label->setText(text);
        namePrompted(*d);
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
    if (d->widget && d->position.width() == kAuto)
        place(*d);
}

QString Window::text(const QString &useName) const
{
    if (QAction *action = menuItem(useName))
        return action->text().section(u'\t', 0, 0);
    ControlData *d = data(useName);
    if (!d)
        return {};
    if (d->layout.kind == ControlKind::Tab)
        return tabText(d->layout.parent, d->tabPosition);
    if (auto *label = qobject_cast<QLabel *>(d->widget))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(d->widget))
        return edit->text();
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

void Window::setTip(const QString &useName, const QString &tip)
{
    if (QAction *action = menuItem(useName)) {
        action->setToolTip(tip);
        return;
    }
    if (QWidget *widget = control(useName))
        widget->setToolTip(tip);
}

void Window::setHidden(const QString &useName, bool hidden)
{
    if (QAction *action = menuItem(useName)) {
        action->setVisible(!hidden);
        return;
    }
    if (QWidget *widget = control(useName))
        widget->setHidden(hidden);
}

void Window::setDisabled(const QString &useName, bool disabled)
{
    if (QAction *action = menuItem(useName)) {
        action->setEnabled(!disabled);
        return;
    }
    ControlData *d = data(useName);
    if (!d)
        return;
    if (d->command)
        d->command->setEnabled(!disabled); // the button follows its command
    else if (d->widget)
        d->widget->setEnabled(!disabled);
    if (d->group)
        for (QAbstractButton *button : d->group->buttons())
            button->setEnabled(!disabled);
}

bool Window::isDisabled(const QString &useName) const
{
    if (QAction *action = command(useName))
        return !action->isEnabled();
    QWidget *widget = control(useName);
    return widget && !widget->isEnabled();
}

void Window::setFont(const QString &useName, const FontSpec &font)
{
    ControlData *d = data(useName);
    if (!d || !d->widget)
        return;
    d->layout.font = font;
    applyFont(d->widget, font);
    place(*d);
}

void Window::setCaption(const QString &caption)
{
    m_layout.caption = caption;
    setWindowTitle(caption);
}

void Window::setIcon(const QString &picture)
{
    const QIcon icon = loadIcon(picture);
    if (!icon.isNull())
        setWindowIcon(icon);
}

void Window::setTimer(int hundredths)
{
    m_layout.timer = hundredths;
    if (hundredths > 0)
        m_timer->start(hundredths * 10);
    else
        m_timer->stop();
}

void Window::setStatusText(int zone, const QString &text)
{
    if (zone >= 1 && zone <= static_cast<int>(m_statusZones.size()))
        m_statusZones[zone - 1]->setText(text);
}

QString Window::statusText(int zone) const
{
    if (zone >= 1 && zone <= static_cast<int>(m_statusZones.size()))
        return m_statusZones[zone - 1]->text();
    return {};
}

void Window::focus(const QString &useName)
{
    if (QWidget *widget = control(useName))
        widget->setFocus(Qt::OtherFocusReason);
}

QString Window::focusedControl() const
{
    QWidget *focused = QApplication::focusWidget();
    for (QWidget *w = focused; w && w != this; w = w->parentWidget())
        for (const auto &d : m_order)
            if (d->widget == w)
                return d->layout.useName;
    return {};
}

// ---------------------------------------------------------------------------
// Variables

void Window::bind(const QString &useName, Binding binding)
{
    ControlData *d = data(useName);
    if (!d)
        return;
    d->binding = std::move(binding);
    d->bound = true;
    if (d->binding.capacity > 0 && d->layout.entryPicture.kind == Picture::Kind::Text) {
        const int picture = d->layout.entryPicture.length;
        const int length =
            picture > 0 ? std::min(picture, d->binding.capacity) : d->binding.capacity;
        QLineEdit *edit = qobject_cast<QLineEdit *>(d->widget);
        if (auto *combo = qobject_cast<QComboBox *>(d->widget))
            edit = combo->lineEdit();
        if (edit) {
            edit->setMaxLength(length);
            delete edit->validator();
            edit->setValidator(new TextValidator(length, edit));
        }
        d->layout.entryPicture.length = length;
    }
    display(useName);
}

void Window::display()
{
    for (const auto &d : m_order)
        if (d->bound)
            display(d->layout.useName);
}

void Window::display(const QString &useName)
{
    ControlData *d = data(useName);
    if (!d || !d->bound)
        return;
    ProgramChange change(*this);
    const QString value = d->binding.read ? d->binding.read() : QString();
    d->dirty = false;
    if (d->widget && d->widget->hasFocus())
        d->shownAfresh = true;
    switch (d->layout.kind) {
    case ControlKind::Text:
        static_cast<QLabel *>(d->widget)->setText(formatPicture(d->layout.entryPicture, value));
        namePrompted(*d);
        if (d->position.width() == kAuto)
            place(*d);
        break;
    case ControlKind::Entry: {
        // The entry being typed into keeps its cursor when its text stays.
        auto *edit = static_cast<QLineEdit *>(d->widget);
        const QString shown = formatPicture(d->layout.entryPicture, value);
        if (edit->text() == shown && edit->hasFocus())
            break;
        edit->setText(shown);
        edit->setCursorPosition(0);
        break;
    }
    case ControlKind::Combo: {
        auto *combo = static_cast<QComboBox *>(d->widget);
        const QString shown = formatPicture(d->layout.entryPicture, value);
        if (combo->currentText() == shown && combo->hasFocus())
            break;
        combo->setCurrentIndex(-1);
        combo->setEditText(shown);
        combo->lineEdit()->setCursorPosition(0);
        break;
    }
    case ControlKind::DropList: {
        auto *combo = static_cast<QComboBox *>(d->widget);
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
        break;
    }
    case ControlKind::TextBox: {
        d->lastGood = value;
        // Showing what the box already shows keeps its undo history.
        auto *box = static_cast<QPlainTextEdit *>(d->widget);
        if (box->toPlainText() != crlfToLf(value))
            box->setPlainText(crlfToLf(value));
        break;
    }
    case ControlKind::CheckBox:
        static_cast<QCheckBox *>(d->widget)->setChecked(value == QLatin1String("1"));
        break;
    case ControlKind::OptionGroup:
        selectOption(useName, value.toInt());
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

void Window::update(const QString &useName)
{
    if (ControlData *d = data(useName))
        commit(*d);
}

void Window::alertKey(const QString &useName, int key)
{
    if (useName.isEmpty()) {
        m_windowAlertsMouse = true;
        auto it = m_controls.find(QStringLiteral("#window"));
        if (it == m_controls.end())
            it = m_controls.insert(QStringLiteral("#window"), std::make_shared<ControlData>());
        (*it)->alertKeys.push_back(key);
        // Clicks anywhere on the window count, on its texts and panels too.
        for (QWidget *child : findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            child->installEventFilter(this);
        }
        m_client->installEventFilter(this);
        return;
    }
    if (ControlData *d = data(useName))
        d->alertKeys.push_back(key);
}

// ---------------------------------------------------------------------------
// Lists

void Window::setListSource(const QString &useName, const ListSource *source)
{
    ControlData *d = data(useName);
    if (!d || !d->widget)
        return;
    ProgramChange change(*this);
    ListModel *model = nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(d->widget))
        model = static_cast<ListModel *>(view->model());
    else if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        model = static_cast<ListModel *>(combo->model());
    if (!model)
        return;
    model->setSource(source);
    if (d->layout.kind == ControlKind::Combo)
        display(useName);
}

void Window::refreshList(const QString &useName)
{
    ControlData *d = data(useName);
    if (!d || !d->widget)
        return;
    ProgramChange change(*this);
    if (auto *view = qobject_cast<QAbstractItemView *>(d->widget)) {
        const std::int64_t row = selectedRow(useName);
        static_cast<ListModel *>(view->model())->rowsChanged();
        // A row number past the end selects nothing, whatever the view made current.
        selectRow(useName, row <= view->model()->rowCount() ? row : 0);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(d->widget)) {
        const QString text = combo->currentText();
        static_cast<ListModel *>(combo->model())->rowsChanged();
        if (d->bound)
            display(useName);
        else if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    }
}

std::int64_t Window::selectedRow(const QString &useName) const
{
    QWidget *widget = control(useName);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // The current row: a click makes it current before it marks it selected.
        const QModelIndex current = view->currentIndex();
        return current.isValid() ? current.row() + 1 : 0;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentIndex() + 1;
    return 0;
}

void Window::selectRow(const QString &useName, std::int64_t row)
{
    QWidget *widget = control(useName);
    ProgramChange change(*this);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        if (row <= 0 || row > view->model()->rowCount()) {
            view->selectionModel()->clear();
            return;
        }
        const QModelIndex index = view->model()->index(static_cast<int>(row - 1), 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentIndex(static_cast<int>(row) - 1);
}

// ---------------------------------------------------------------------------
// Sheets

int Window::addTab(const QString &sheetName, const QString &text)
{
    ControlData *d = data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs)
        return 0;
    ProgramChange change(*this);
    tabs->addTab(new QWidget, escapeMnemonics(text));
    d->tabs.push_back(text);
    return static_cast<int>(d->tabs.size());
}

void Window::removeTab(const QString &sheetName, int position)
{
    ControlData *d = data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs || position < 1 || position > static_cast<int>(d->tabs.size()))
        return;
    ProgramChange change(*this);
    QWidget *page = tabs->widget(position - 1);
    tabs->removeTab(position - 1);
    delete page;
    d->tabs.erase(d->tabs.begin() + (position - 1));
}

void Window::setTabText(const QString &sheetName, int position, const QString &text)
{
    ControlData *d = data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs || position < 1 || position > static_cast<int>(d->tabs.size()))
        return;
    tabs->setTabText(position - 1, escapeMnemonics(text));
    d->tabs[position - 1] = text;
}

QString Window::tabText(const QString &sheetName, int position) const
{
    ControlData *d = data(sheetName);
    if (!d || position < 1 || position > static_cast<int>(d->tabs.size()))
        return {};
    return d->tabs[position - 1];
}

int Window::tabCount(const QString &sheetName) const
{
    ControlData *d = data(sheetName);
    return d ? static_cast<int>(d->tabs.size()) : 0;
}

int Window::selectedTab(const QString &sheetName) const
{
    auto *tabs = qobject_cast<QTabWidget *>(control(sheetName));
    return tabs ? tabs->currentIndex() + 1 : 0;
}

void Window::selectTab(const QString &sheetName, int position)
{
    auto *tabs = qobject_cast<QTabWidget *>(control(sheetName));
    if (!tabs || position < 1 || position > tabs->count())
        return;
    ProgramChange change(*this);
    tabs->setCurrentIndex(position - 1);
}

// ---------------------------------------------------------------------------
// Check boxes, options, pictures

void Window::setChecked(const QString &useName, bool checked)
{
    if (QAction *action = menuItem(useName)) {
        ProgramChange change(*this);
        action->setChecked(checked);
        return;
    }
    if (auto *box = qobject_cast<QAbstractButton *>(control(useName))) {
        ProgramChange change(*this);
        box->setChecked(checked);
    }
}

bool Window::isChecked(const QString &useName) const
{
    if (QAction *action = menuItem(useName))
        return action->isChecked();
    auto *box = qobject_cast<QAbstractButton *>(control(useName));
    return box && box->isChecked();
}

void Window::selectOption(const QString &group, int number)
{
    ControlData *d = data(group);
    if (!d || !d->group)
        return;
    ProgramChange change(*this);
    if (QAbstractButton *button = d->group->button(number)) {
        button->setChecked(true);
        return;
    }
    d->group->setExclusive(false);
    for (QAbstractButton *button : d->group->buttons())
        button->setChecked(false);
    d->group->setExclusive(true);
}

int Window::selectedOption(const QString &group) const
{
    ControlData *d = data(group);
    return d && d->group ? std::max(0, d->group->checkedId()) : 0;
}

void Window::setMenuList(const QString &useName, const QStringList &texts,
                         const std::vector<bool> &greyed)
{
    QMenu *list = m_listMenus.value(useName, nullptr);
    if (!list)
        return;
    list->clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QAction *action = list->addAction(texts[i]);
        const int number = static_cast<int>(i) + 1;
        action->setObjectName(useName + QLatin1Char('/') + QString::number(number));
        action->setProperty("greyed", static_cast<std::size_t>(i) < greyed.size() &&
                                          greyed[static_cast<std::size_t>(i)]);
        connect(action, &QAction::triggered, this,
                [this, useName, number] { userEvent(EventKind::Accepted, useName, number); });
    }
    list->menuAction()->setEnabled(!texts.isEmpty());
}

QStringList Window::menuList(const QString &useName) const
{
    QStringList texts;
    if (QMenu *list = m_listMenus.value(useName, nullptr))
        for (const QAction *action : list->actions())
            texts << action->text();
    return texts;
}

bool Window::isMenuListItemGreyed(const QString &useName, int item) const
{
    QMenu *list = m_listMenus.value(useName, nullptr);
    if (!list || item < 1 || item > list->actions().size())
        return false;
    return list->actions().at(item - 1)->property("greyed").toBool();
}

void Window::onMenuShow(const QString &useName, std::function<void()> refresh)
{
    if (QMenu *list = m_listMenus.value(useName, nullptr))
        connect(list, &QMenu::aboutToShow, this, std::move(refresh));
}

void Window::setPicture(const QString &useName, const QString &picture, const QSize &shownAtMost)
{
    if (ControlData *d = data(useName); d && d->widget)
        showPicture(*d, picture, true, shownAtMost);
}

void Window::setPictureDrawnAt(const QString &useName, const QString &picture, const QSize &units)
{
    ControlData *d = data(useName);
    auto *label = d ? qobject_cast<QLabel *>(d->widget) : nullptr;
    if (!label || d->layout.kind != ControlKind::Image)
        return;
    d->layout.picture = picture;
    const QByteArray name = picture.toUtf8();
    d->pixmap =
        picturePixmap(std::string_view(name.constData(), name.size()),
                      QSize(m_units.toPixelsX(units.width()), m_units.toPixelsY(units.height())),
                      label->devicePixelRatioF());
    d->natural = d->pixmap.isNull() ? QSize() : d->pixmap.deviceIndependentSize().toSize();
    label->setPixmap(d->pixmap);
    d->position.setSize(units);
    place(*d);
}

void Window::showPicture(ControlData &d, const QString &picture, bool resize,
                         const QSize &shownAtMost)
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

QSize Window::pictureSize(const QString &useName) const
{
    ControlData *d = data(useName);
    if (!d || d->pixmap.isNull())
        return {};
    return m_units.toUnits(d->natural);
}

} // namespace vantrel::gui
