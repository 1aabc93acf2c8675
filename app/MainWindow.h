#pragma once

#include "app/BackgroundLoading.h"
#include "app/EntryPicture.h"
#include "app/FormPanel.h"
#include "app/ListPanel.h"
#include "app/MainCommands.h"
#include "data/gui/StandardMessageBoxes.h"
#include "data/services/FieldCaptions.h"
#include "data/services/RecentCollections.h"
#include "data/session/Collection.h"
#include "platform/gui/Window.h"
#include "platform/store/RecordStore.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The main window: the one long-lived window of the program, the view of the open
// collection (data/session/Collection.h: the file, its buffers, its lists and undo list). It
// starts up, opens and creates collections (the File menu) and wires its parts together: the
// list panel (tabs, rows, letters, sort order, find results), the form panel (the entry form
// and the commands on the shown entry), the entry's picture, the commands (the dispatch table
// and what is enabled) and the background loading (a collection read beside the window).
//
// The members named in capitals are the window's globals under the names the
// program has always used; their routines keep those names too (OPENKESTRUM,
// DISPLAYSELECTION, ...).

namespace vantrel {

class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // For tests and benchmarks: the splash closes as soon as it has been shown.
    void setSplashWait(bool wait) { m_splashWait = wait; }
    // For tests: the collection is read on a thread beside the window (at start-up, on
    // File > Open and Open Recent, after a printout), as in a user's run, though the splash
    // closes at once (by default it is only when the splash waits its full time).
    void setLoadInBackground(bool background) { m_loading.setOffered(background); }
    // A read of the collection on its own thread goes on (start-up's, File > Open's, Open
    // Recent's or the reload after a printout): the window shows its progress and takes no
    // commands until the lists are there.
    bool isLoadingInBackground() const { return m_loading.isLoading(); }
    // For tests: open at this client size (dialog units) instead of maximised.
    void setOpenSize(const QSize &dialogUnits) { m_openSize = dialogUnits; }
    // The collection named on the command line: opened at start-up instead of the one used
    // last, and current from then on. A file that is no collection is reported, never made.
    void setStartCollection(const QString &path) { m_startCollection = path; }

    // RAVELMONT in three parts: the start-up sequence, the event loop, the shut-down.
    void startUp();
    void runLoop();
    void shutDown();
    bool exitRequested() const { return m_exitRequested; }
    void requestExit() { m_exitRequested = true; }

    gui::Window &window() { return *m_window; }
    bool hasWindow() const { return m_window != nullptr; }
    bool isCollectionOpen() const { return m_collection.isOpen(); }
    // The open collection, for tests and benchmarks (a test makes its store steps fail).
    Collection &collection() { return m_collection; }
    const Collection &collection() const { return m_collection; }
    FieldCaptions &captions() { return m_captions; } // FIELD1 .. FIELD18 and DEF1 .. DEF18

    // The parts of the window.
    ListPanel &list() { return m_list; }
    const ListPanel &list() const { return m_list; }
    FormPanel &form() { return m_form; }
    const FormPanel &form() const { return m_form; }
    EntryPicture &picture() { return m_picture; }
    MainCommands &commands() { return m_commands; }
    const MainCommands &commands() const { return m_commands; }
    BackgroundLoading &loading() { return m_loading; }

    // --- The current collection (start-up, File menu) ---
    void OPENKESTRUM();
    void createCollectionFile(); // KESTRUMFILE gets a new file holding its header record
    // After a failed store step: a box titled `caption` with the store's error; carries on.
    static void CHECKERROR(const QString &caption, const StoreError &error);

private:
    friend class MainCommands;      // the command table runs the File menu's commands
    friend class BackgroundLoading; // a read beside the window ends as the window's own open

    // The screen and restored size of the window, kept in the settings between runs.
    void restoreWindowPlace();
    void keepWindowPlace();
    void RESOLUTION();

    // OPENKESTRUM without its report: the view shown afresh on the collection, or on nothing
    // when it could not be opened; then the open's error, unless a message ended the program.
    std::optional<StoreError> reloadCollection();
    // Its parts: the view reset and captioned; the file opened with its repairs (its check of
    // every page beside the load that follows, when asked); the settings and the recent list
    // told of an open file; the loaded lists shown.
    void resetForReload();
    OpenOutcome openCurrentCollection(bool checkPagesBesideLoad);
    void noteCollectionOpened();
    void showLoadedCollection();
    // What the load gave: the lists shown, or its failure reported.
    void showLoad(const LoadResult &loaded);
    void reportOpenFailure(const StoreError &error);
    // The steps of creating KESTRUMFILE; the first that fails ends them, with its caption.
    StoreError makeCollectionFile(QString &failedStep);
    // Start-up could make no collection where the first one goes.
    void reportNoCollectionMade(const StoreError &error);
    // A settings file that cannot be one (a pipe, a device, a huge file) is said once.
    void reportSettingsFault();

    // The File menu's dialogs: true with `path` set when the user chose one.
    bool chooseCollection(const QString &title, bool save, QString &path);
    // File > Open Recent: the list shown again (files that have gone greyed); item `number`.
    void refreshRecentMenu();
    void openRecent(int number);
    // Start-up: the collection named on the command line when it is one (else reported).
    bool takeStartCollection();
    void fileNew();
    void fileOpen();
    void fileSaveAs();
    void fileExit();

    // The open collection and the captions come first: the parts refer to them.
    Collection m_collection;
    FieldCaptions m_captions;
    QString CHANGEFILE;  // target of Save As
    QString TITLESTRING; // "'Vantrel'" padded to 40 characters

    ListPanel m_list{*this};
    FormPanel m_form{*this};
    EntryPicture m_picture{*this};
    MainCommands m_commands{*this};

    std::unique_ptr<gui::Window> m_window;
    bool m_splashWait = true;
    bool m_exitRequested = false;
    QSize m_openSize;
    QString m_startCollection;
    std::unique_ptr<RecentCollections> m_recent;
    // The read beside the window: destroyed before the collection it reads and the window
    // it draws its progress on go.
    BackgroundLoading m_loading{*this};
};

// The main window procedure: start-up, event loop, shut-down. `collection`: the one named
// on the command line, if any.
void RAVELMONT(const QString &collection = {});

} // namespace vantrel
