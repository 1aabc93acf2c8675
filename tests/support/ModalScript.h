#pragma once

#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

// Acts on modal windows, one step each, as they become the active modal window: the way a
// user answers a window that a run opens while it runs.
class ModalScript {
public:
    using Match = std::function<bool(QWidget *)>;
    using Act = std::function<void(QWidget *)>;

    ModalScript();

    // When the window of that layout name is the active modal window and `ready` holds.
    void on(const QString &layout, Act act, Match ready = {});
    void onAny(Match match, Act act);

    bool done() const { return m_steps.empty(); }
    QStringList seen; // layout names of the modal windows met, in order, each once in a row

private:
    void poll();

    QTimer m_timer;
    std::deque<std::pair<Match, Act>> m_steps;
};

// A click on the enabled button of that use name, as the user clicks it.
void click(QWidget *window, const char *useName);
// Text typed into the enabled entry of that use name, replacing what it held.
void typeInto(QWidget *window, const char *useName, const char *text);
