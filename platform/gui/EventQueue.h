#pragma once

#include "platform/gui/Window.h"

#include <deque>
#include <functional>

class QObject;

// The window's event queue: events are handed to the window procedure one at a time, and
// those that arise while a handler runs (posted ones, focus changes, timer ticks) wait
// until it has returned. Changes the program makes itself deliver nothing.

namespace vantrel::gui {

class EventQueue {
public:
    using Procedure = std::function<void(const Event &)>;
    using Route = std::function<Event(Event)>;

    // Posted events are drained from `owner`'s thread once the current Qt event is done.
    explicit EventQueue(QObject &owner);

    void setProcedure(Procedure procedure);
    // How an event is addressed before it is queued (a button reports its menu item).
    void setRoute(Route route);
    // Called before a command event reaches the procedure: it takes what was typed.
    void setBeforeCommand(std::function<void(const Event &)> hook);
    // Called after a CloseWindow handler that did not keep the window open.
    void setOnClose(std::function<void()> hook);

    void post(EventKind kind, const QString &control = {}, int key = 0);
    void deliver(const Event &event);
    // An event the user caused: dropped while the program changes a control or the
    // window is ending.
    void userEvent(EventKind kind, const QString &control, int key = 0);
    // Hands an event straight to the procedure, inside the current handler.
    void tell(const Event &event) const;

    bool inHandler() const { return m_handlerDepth > 0; }
    bool programChanging() const { return m_programChange > 0; }
    bool timerWaiting() const;
    void keepOpen() { m_keepOpen = true; }

    // The window opens (events flow again) or ends (what waits is dropped).
    void begin() { m_ending = false; }
    void finish();
    bool ending() const { return m_ending; }

private:
    void runPending();
    void handle(const Event &event);

    QObject &m_owner;
    Procedure m_procedure;
    Route m_route;
    std::function<void(const Event &)> m_beforeCommand;
    std::function<void()> m_onClose;
    std::deque<Event> m_pending;
    int m_handlerDepth = 0;
    int m_programChange = 0; // > 0 while the program itself changes a control
    bool m_drainScheduled = false;
    bool m_keepOpen = false;
    bool m_ending = false;

    friend class ProgramChange;
};

// Marks changes the program makes itself: they deliver no events.
class ProgramChange {
public:
    explicit ProgramChange(EventQueue &queue) : m_queue(queue) { ++m_queue.m_programChange; }
    ~ProgramChange() { --m_queue.m_programChange; }
    ProgramChange(const ProgramChange &) = delete;
    ProgramChange &operator=(const ProgramChange &) = delete;

private:
    EventQueue &m_queue;
};

} // namespace vantrel::gui
