#include "platform/gui/Window.h"

#include "platform/gui/ControlTable.h"
#include "platform/gui/EventQueue.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/LayoutBuilder.h"
#include "platform/gui/PictureLoader.h"
#include "platform/gui/VariableBinding.h"
#include "platform/gui/WindowFrame.h"
#include "platform/gui/WindowParts.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace vantrel::gui {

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

    m_events = std::make_unique<EventQueue>(*this);
    m_controls = std::make_unique<ControlTable>(*this, m_units);
    m_bindings = std::make_unique<VariableBinding>(*m_controls, *m_events);
    m_frame = std::make_unique<WindowFrame>(*this, m_layout, m_units);
    m_events->setRoute([this](Event event) { return m_controls->route(std::move(event)); });
    m_events->setBeforeCommand([this](const Event &command) { m_bindings->commitTyped(command); });
    m_events->setOnClose([this] { end(); });

    LayoutBuilder builder(*this, m_layout, *m_controls, *m_events, *m_bindings);
    m_frame->build(builder, *m_controls);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!m_events->timerWaiting())
            m_events->userEvent(EventKind::Timer, {});
    });

    buildControls(builder);
    // A control that gets the focus in a scrolled client is scrolled into view as a whole.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { m_frame->showFocused(now); });
    setWindowTitle(m_layout.caption);
    if (!m_layout.icon.isEmpty())
        setIcon(m_layout.icon);
    if (m_layout.timer > 0)
        setTimer(m_layout.timer);

    m_frame->fitToClient(
        QSize(m_units.toPixelsX(m_layout.width), m_units.toPixelsY(m_layout.height)));
}

Window::~Window()
{
    // The controls outlive their data by a moment (Qt deletes them with the window after
    // the members have gone), and a line edit that loses the focus then would report its
    // edit to data already freed: they report nothing from here on.
    m_events->finish();
    m_timer->stop();
    // QDialog hides the window after this part of it has gone, which moves the focus.
    QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
}

void Window::buildControls(LayoutBuilder &builder)
{
    for (const ControlSpec &layout : m_layout.controls) {
        ControlData &data = m_controls->add(layout);
        data.widget = builder.build(data, m_frame->client());
        if (!data.widget)
            continue;
        data.widget->setObjectName(layout.useName);
        if (layout.font.color.isValid() || !layout.font.face.isEmpty() || layout.font.points > 0 ||
            layout.font.bold || layout.font.italic)
            m_controls->applyFont(data.widget, layout.font);
        if (!layout.tip.isEmpty())
            data.widget->setToolTip(layout.tip);
        // Not a tab stop: a button then takes no focus at all (a click leaves the keyboard
        // where it was, so Enter still presses what it pressed before); other controls
        // take it from a click.
        if (layout.skip)
            data.widget->setFocusPolicy(layout.kind == ControlKind::Button ? Qt::NoFocus
                                                                           : Qt::ClickFocus);
        if (layout.disabled)
            data.widget->setEnabled(false);
        if (!layout.picture.isEmpty())
            m_controls->showPicture(data, layout.picture, false);
        m_controls->place(data);
        data.widget->setHidden(layout.hidden);
    }
    m_controls->connectPrompts(m_layout.caption);
    for (const auto &data : m_controls->order())
        if (data->widget)
            m_controls->watch(*data, this);
}

// ---------------------------------------------------------------------------
// Running

void Window::setProcedure(Procedure procedure)
{
    m_events->setProcedure(std::move(procedure));
}

void Window::open()
{
    if (m_opened && isVisible())
        return;
    m_events->begin();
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
        m_frame->updateScrolling();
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
    if (!m_events->ending()) {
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
    m_events->finish();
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
    return m_running && !m_events->ending();
}

void Window::keepOpen()
{
    m_events->keepOpen();
}

void Window::post(EventKind kind, const QString &control, int key)
{
    m_events->post(kind, control, key);
}

void Window::deliver(const Event &event)
{
    m_events->deliver(event);
}

bool Window::inHandler() const
{
    return m_events->inHandler();
}

// ---------------------------------------------------------------------------
// Frame

QMenuBar *Window::menuBar() const
{
    return m_frame->menuBar();
}

QToolBar *Window::toolBar() const
{
    return m_frame->toolBar();
}

QStatusBar *Window::statusBar() const
{
    return m_frame->statusBar();
}

void Window::setPosition(const QString &useName, int x, int y, int width, int height)
{
    ControlData *d = m_controls->data(useName);
    if (!d)
        return;
    d->position = QRect(x, y, width, height);
    m_controls->place(*d);
    m_frame->updateScrolling();
}

QSize Window::clientSize() const
{
    return m_frame->clientSize();
}

void Window::setClientSize(int width, int height)
{
    m_frame->fitToClient(QSize(m_units.toPixelsX(width), m_units.toPixelsY(height)));
    if (m_layout.centred && isVisible())
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() -
                 QPoint(this->width() / 2, this->height() / 2));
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

void Window::setIdleTimer()
{
    m_layout.timer = 0;
    m_timer->start(0);
}

void Window::setStatusText(int zone, const QString &text)
{
    m_frame->setStatusText(zone, text);
}

QString Window::statusText(int zone) const
{
    return m_frame->statusText(zone);
}

// ---------------------------------------------------------------------------
// Variables and keys

void Window::bind(const QString &useName, Binding binding)
{
    m_bindings->bind(useName, std::move(binding));
}

void Window::display()
{
    m_bindings->display();
}

void Window::display(const QString &useName)
{
    m_bindings->display(useName);
}

void Window::update(const QString &useName)
{
    m_bindings->update(useName);
}

void Window::alertKey(const QString &useName, int key)
{
    if (useName.isEmpty()) {
        m_windowAlertsMouse = true;
        m_controls->windowData().alertKeys.push_back(key);
        // Clicks anywhere on the window count, on its texts and panels too.
        for (QWidget *child : findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            child->installEventFilter(this);
        }
        m_frame->client()->installEventFilter(this);
        return;
    }
    if (ControlData *d = m_controls->data(useName))
        d->alertKeys.push_back(key);
}

} // namespace vantrel::gui
