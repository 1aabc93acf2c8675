#include "platform/gui/WindowFrame.h"

#include "platform/gui/ControlTable.h"
#include "platform/gui/LayoutBuilder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include <utility>

namespace vantrel::gui {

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

WindowFrame::WindowFrame(QDialog &window, const WindowSpec &layout, const DialogUnits &units)
    : m_window(window), m_layout(layout), m_units(units)
{}

// The client area is the window itself, or the central widget of a main window frame
// when the layout asks for menus, a tool bar or a status bar.
void WindowFrame::build(LayoutBuilder &builder, const ControlTable &controls)
{
    const bool framed =
        !m_layout.menus.empty() || !m_layout.toolBar.empty() || !m_layout.statusZones.empty();
    if (!framed) {
        m_client = new QWidget(&m_window);
        m_client->setObjectName(QStringLiteral("client"));
        return;
    }
    m_frame = new QMainWindow(&m_window);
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
        builder.buildMenus(m_menuBar);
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
            if (QAction *action = controls.findCommand(item))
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

// The frame's bars take what they need above and below the client.
void WindowFrame::fitToClient(const QSize &pixels)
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
            m_window.setFixedSize(size);
        else
            m_window.resize(size);
        layOutFrame();
    };
    if (scroll) {
        // As large as the working area allows; the client scrolls within it.
        const QSize area = workingArea(&m_window).size();
        apply(outer.boundedTo(area));
        return;
    }
    apply(outer);
    // The frame may space its bars a little differently from their own hints.
    const QSize missing = pixels - m_client->size();
    if (m_frame && !missing.isNull() && pixels.height() > 0)
        apply(outer + missing);
}

QSize WindowFrame::clientSize() const
{
    return m_units.toUnits(m_client->size());
}

// The window's outer size (client and bars) within the working area of its screen, less
// what a window manager's decorations take.
bool WindowFrame::fitsScreen(const QSize &outer) const
{
    const QRect area = workingArea(&m_window);
    if (!area.isValid())
        return true;
    QSize decorations;
    if (m_window.isVisible())
        decorations = m_window.frameGeometry().size() - m_window.geometry().size();
    return outer.width() + decorations.width() <= area.width() &&
           outer.height() + decorations.height() <= area.height();
}

// What the client needs to show all it holds: the size asked for, or more where the
// program has placed controls beyond it.
QSize WindowFrame::clientExtent() const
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
void WindowFrame::updateScrolling()
{
    if (!m_layout.maximised || !m_window.isVisible())
        return;
    const QSize extent = clientExtent();
    const QSize room = m_scroller ? m_scroller->size() : m_client->size();
    scrollClient(extent.width() > room.width() || extent.height() > room.height());
}

void WindowFrame::showFocused(QWidget *now)
{
    // The scroll area's own ensureWidgetVisible is content with an entry's cursor.
    if (!m_scroller || !now || !m_client->isAncestorOf(now))
        return;
    const QRect shown(now->mapTo(m_client, QPoint(0, 0)), now->size());
    const int room = m_units.toPixelsX(4);
    m_scroller->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + room,
                              shown.height() / 2 + room);
}

// Puts the client into a scroll area inside the window (or its frame), or takes it out
// again: a window that fits shows its client as it is.
void WindowFrame::scrollClient(bool scroll)
{
    if (scroll == (m_scroller != nullptr)) {
        if (m_scroller)
            m_client->setMinimumSize(clientExtent());
        return;
    }
    if (scroll) {
        m_scroller = new QScrollArea(m_frame ? static_cast<QWidget *>(m_frame) : &m_window);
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
            m_scroller->setGeometry(m_window.rect());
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
        m_client->setParent(&m_window);
        m_client->setGeometry(m_window.rect());
    }
    m_client->show();
    delete scroller;
}

void WindowFrame::resized()
{
    if (m_frame)
        layOutFrame();
    else
        (m_scroller ? static_cast<QWidget *>(m_scroller) : m_client)->setGeometry(m_window.rect());
    updateScrolling();
}

// The frame lays its bars and the client out at once, not when it is next shown: the
// window's users read the client's size straight after giving the window its size.
void WindowFrame::layOutFrame()
{
    if (!m_frame)
        return;
    m_frame->setGeometry(m_window.rect());
    if (QLayout *layout = m_frame->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void WindowFrame::setStatusText(int zone, const QString &text)
{
    if (zone >= 1 && zone <= static_cast<int>(m_statusZones.size()))
        m_statusZones[zone - 1]->setText(text);
}

QString WindowFrame::statusText(int zone) const
{
    if (zone >= 1 && zone <= static_cast<int>(m_statusZones.size()))
        return m_statusZones[zone - 1]->text();
    return {};
}

} // namespace vantrel::gui
