/*
 * Runs window events one at a time, in the order they were queued. post and deliver pass an event
 * through the route, if one is set, and append it; runPending takes events from the front and
 * hands each to handle. While m_handlerDepth is above 0, newly queued events wait for the loop
 * already running, so handlers do not nest through the queue.
 */
#include "platform/gui/EventQueue.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <utility>

namespace vantrel::gui {

EventQueue::EventQueue(QObject &owner) : m_owner(owner) {}

void EventQueue::setProcedure(Procedure procedure)
{
    m_procedure = std::move(procedure);
}

void EventQueue::setRoute(Route route)
{
    m_route = std::move(route);
}

void EventQueue::setBeforeCommand(std::function<void(const Event &)> hook)
{
    m_beforeCommand = std::move(hook);
}

void EventQueue::setOnClose(std::function<void()> hook)
{
    m_onClose = std::move(hook);
}

void EventQueue::post(EventKind kind, const QString &control, int key)
{
    Event event{kind, control, key};
    m_pending.push_back(m_route ? m_route(std::move(event)) : std::move(event));
    if (m_handlerDepth == 0 && !m_drainScheduled) {
        m_drainScheduled = true;
        // One queued call serves all events posted before it runs, and Qt drops it if the owner is
        // destroyed first.
        QMetaObject::invokeMethod(
            &m_owner,
            [this] {
                m_drainScheduled = false;
                if (m_handlerDepth == 0)
                    runPending();
            },
            Qt::QueuedConnection);
    }
}

void EventQueue::deliver(const Event &event)
{
    m_pending.push_back(m_route ? m_route(event) : event);
    if (m_handlerDepth == 0)
        runPending();
}

// Events are dropped, not queued, while m_programChange is above 0 or once finish() has run; post
// and deliver make no such check.
void EventQueue::userEvent(EventKind kind, const QString &control, int key)
{
    if (m_programChange > 0 || m_ending)
        return;
    deliver(Event{kind, control, key});
}

void EventQueue::tell(const Event &event) const
{
    if (m_procedure)
        m_procedure(event);
}

bool EventQueue::timerWaiting() const
{
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [](const Event &e) { return e.kind == EventKind::Timer; });
}

void EventQueue::finish()
{
    m_ending = true;
    m_pending.clear();
}

void EventQueue::runPending()
{
    while (!m_pending.empty() && !m_ending) {
        // Copied and removed before handling, since a handler may append events or finish() may
        // clear the queue.
        const Event event = m_pending.front();
        m_pending.pop_front();
        ++m_handlerDepth;
        handle(event);
        --m_handlerDepth;
    }
}

void EventQueue::handle(const Event &event)
{
    // A command takes what has been typed but not yet left: the entry's own Accepted
    // (or Rejected) comes first, as leaving the entry would have delivered it.
    const bool command = event.kind == EventKind::Accepted ||
                         event.kind == EventKind::NewSelection ||
                         event.kind == EventKind::AlertKey || event.kind == EventKind::CloseWindow;
    if (command && m_beforeCommand)
        m_beforeCommand(event);
    tell(event);
    if (event.kind == EventKind::CloseWindow) {
        // m_keepOpen is read after the procedure has run and reset either way, so it holds for one
        // CloseWindow.
        if (!m_keepOpen && m_onClose)
            m_onClose();
        m_keepOpen = false;
    }
}

} // namespace vantrel::gui
