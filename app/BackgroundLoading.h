#pragma once

#include "data/session/BackgroundLoad.h"
#include "platform/gui/Window.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The collection read on a thread of its own beside the main window: at start-up while the
// splash shows, on File > Open and Open Recent, and in the reload after a printout. While it
// goes on the window shows its progress over the empty list, paints and can be closed, and
// takes no command until the lists are there. A read that ends about as soon as it began
// shows nothing; one that cannot open the file as it stands ends in the window's own open,
// with its questions and messages.

namespace vantrel {

class MainWindow;

class BackgroundLoading {
public:
    explicit BackgroundLoading(MainWindow &main);
    BackgroundLoading(const BackgroundLoading &) = delete;
    BackgroundLoading &operator=(const BackgroundLoading &) = delete;

    // Whether reads go beside the window; by default only when the splash waits its full time.
    void setOffered(bool offered) { m_offered = offered; }
    bool isLoading() const { return m_load != nullptr; }

    // Start-up: the collection the settings name read beside the splash; false when the start
    // reads no collection that way.
    bool beginAtStart(const QString &named);
    // Once the splash has gone (at once for an open): the read shown as it goes on, unless it
    // ends about as soon as it began, and finished as it ends.
    void show();
    // KESTRUMFILE (the previous file closed) read beside the window, its progress shown unless
    // the read ends at once; OPENKESTRUM where the window reads on its own thread.
    // `afterwards` follows the outcome shown, either way; a read stopped by closing the window
    // drops it. `bringsBackTyping`: it puts unsaved typing back into the form.
    void openCollection(std::function<void()> afterwards = {}, bool bringsBackTyping = false);
    // The user closes the window while the read goes on; true when the run ends now, the read
    // stopped. Typing the read is to bring back is asked about first, as every close does:
    // saved (once the read is done, then the run ends), dropped, or the window kept.
    bool closeWindow();
    // The read stops, the file closed and the purge it began taken back.
    void stop();

private:
    bool offered() const;
    // The read begun on KESTRUMFILE; `startUp` adds the start's own steps when it ends.
    void start(bool startUp, std::function<void()> afterwards);
    void finish();
    // The window greyed with the bar over the empty list, or back as it was.
    void setProgressShown(bool shown);

    MainWindow &m_main;
    std::optional<bool> m_offered;
    // The read, until the window has shown its outcome.
    std::unique_ptr<BackgroundLoad> m_load;
    bool m_shown = false;     // the splash has gone: the window shows the load
    bool m_isStartUp = false; // the start's own steps follow the read
    std::function<void()> m_afterLoad;
    bool m_bringsBackTyping = false;
    bool m_asking = false;         // the close's question is open: the read's end waits for it
    bool m_closeAfterLoad = false; // the typing brought back is saved, then the run ends
    std::unique_ptr<QWidget> m_progress;
    QPointer<QWidget> m_focusBeforeLoad; // has the focus back when the lists are there
};

} // namespace vantrel
