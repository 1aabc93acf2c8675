#pragma once

#include "app/ListSources.h"
#include "data/session/BackgroundLoad.h"
#include "data/session/Collection.h"
#include "data/record/EntryRecord.h"
#include "data/services/FieldCaptions.h"
#include "data/services/RecentCollections.h"
#include "data/gui/StandardMessageBoxes.h"
#include "data/gui/CsvConversionWindows.h"
#include "data/gui/SpreadsheetWindows.h"
#include "dialogs/FindDialog.h"
#include "platform/store/RecordStore.h"
#include "platform/gui/Window.h"
#include "reports/CustomReport.h"
#include "reports/ReportRun.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The main window: the one long-lived window of the program, the view of the open
// collection (data/session/Collection.h: the file, its buffers, its lists and undo list) and
// the dispatcher of every command. It keeps what is shown: the tabs, the row, the
// letter, the find-results tab and what is enabled.
//
// The members named in capitals are the window's globals under the names the
// program has always used; their routines keep those names too (OPENKESTRUM,
// DISPLAYSELECTION, ...). Positions of tabs, rows and letters count from 1; 0 means
// none.

namespace vantrel {

namespace labels {
struct LabelLayout;
}

class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // For tests and benchmarks: the splash closes as soon as it has been shown.
    void setSplashWait(bool wait) { m_splashWait = wait; }
    // For tests: the collection is read beside the splash, as in a user's start, though the
    // splash closes at once (by default it is only when the splash waits its full time).
    void setLoadBesideSplash(bool beside) { m_loadBesideSplash = beside; }
    // Start-up's read of the collection goes on: the window shows its progress and takes no
    // commands until the lists are there.
    bool isStartLoading() const { return m_startLoad != nullptr; }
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

    gui::Window &window() { return *m_window; }
    bool isCollectionOpen() const { return m_collection.isOpen(); }
    // The open collection, for tests and benchmarks (a test makes its store steps fail).
    Collection &collection() { return m_collection; }
    const Collection &collection() const { return m_collection; }

    // What the window shows, for tests and benchmarks.
    int currentTab() const { return CURRENTTAB; }
    const std::string &currentText() const { return CURRENTTEXT; } // the tab's text
    std::int32_t letter() const { return LETTER; }
    bool listBySupplier() const { return LISTBYSTARS != 0; }
    std::int32_t totalEntries() const { return TOTALENTRIES; }
    bool recordChanged() const { return RECORDCHANGED != 0; }
    int findTab() const { return PENDINGFIND; } // the find-results tab, 0 when none
    const std::vector<EntryRow> &activeRows() const;

    // --- The current collection (start-up, File menu) ---
    void OPENKESTRUM();
    void createCollectionFile(); // KESTRUMFILE gets a new file holding its header record
    // After a failed store step: a box titled `caption` with the store's error; carries on.
    void CHECKERROR(const QString &caption, const StoreError &error);

    // --- Commands as the user gives them (also what benchmarks time) ---
    void selectTabAsUser(int position);      // clicks a tab: the tab change runs
    void setSortBySupplier(bool bySupplier); // ticks "Sort by Supplier:": the sort change runs
    void jumpToLetter(int letter);           // 1 = A ... 26 = Z
    void SELECTCURRENTENTRY();               // selects the row of CURRENTSORTKEY

    // --- The form's captions (FormBinding.cpp) ---
    void FIELDCOMMA();
    void FIELDPRINTMENU();
    void BUILDTEMPFIELDQUEUE();
    // The sort fields the custom report offers: captions of slots 1 to 7, 9 to 13 and
    // 15 to 18, sorted (filled just before the report's options open).
    const std::vector<QString> &sortFieldCaptions() const { return TEMPFIELDQUEUE; }

    // --- Entry editing (Editing.cpp) ---
    void addEntry();
    void duplicateEntry();
    void saveEntry();
    void deleteEntry();
    void startEditing();
    // Before the run ends: asks whether to save a changed entry. False: keep running.
    bool confirmUnsavedEntry();

    // --- Undo (Undo.cpp) and find (Find.cpp) ---
    void undo();
    void find(); // asks for the text, then searches
    void find(const QString &text, bool ignoreCase);
    const FindState &findState() const { return m_find; }

    // --- Reports (Dispatch.cpp): runs a printout, then reloads the collection; an entry
    // being edited keeps what was typed into it ---
    void printReport(const reports::ReportMember &member);
    void printLabels(const labels::LabelLayout &layout);
    void customReport(); // the custom report's options, then the report; no reload on Cancel
    const reports::CustomReportOptions &customReportOptions() const { return m_customOptions; }

    // --- Pictures (Graphic.cpp) ---
    void pickGraphic();     // "New Graphic", "Add Graphic": the file dialog, then a save
    void viewGraphic();     // "View Graphic" from the menu: the viewer, then a save
    void viewGraphicOnly(); // the "View Graphic" button: the viewer alone
    void refreshThumbnail();
    // The entry takes `path` as its picture and is saved; a path the field cannot hold is
    // refused with a message.
    void attachGraphic(const QString &path);

private:
    // The screen and restored size of the window, kept in the settings between runs.
    void restoreWindowPlace();
    void keepWindowPlace();

    // The open collection comes first: the report session and the list sources refer to it.
    Collection m_collection;

    // The view state.
    QString CHANGEFILE;         // target of Save As
    QString TITLESTRING;        // "'Vantrel'" padded to 40 characters
    std::array<QString, 18> FC; // FC1 .. FC18: the form's captions
    int CURRENTTAB = 1;
    std::string CURRENTTEXT = "ALL";
    std::string NEWSORTKEY;
    std::int32_t LETTER = 0;
    std::uint8_t LISTBYSTARS = 0;
    std::int32_t TOTALENTRIES = 0;
    std::uint8_t RECORDCHANGED = 0;
    int PENDINGFIND = 0;      // position of the find-results tab, 0 when none
    std::int32_t IWIDTH = 60; // the picture box
    std::int32_t IHEIGHT = 80;

    FindState m_find;                // the last search; the find dialog opens on it
    CsvConversionState m_conversion; // the conversion commands' last files
    SpreadsheetState m_spreadsheets; // the spreadsheet commands' last files
    std::vector<QString> TEMPFIELDQUEUE;

    void bindControls(); // the form's controls on MOV and FC (FormBinding.cpp)
    void disableCommandsToCome();
    void acceptPictureDrops(); // a picture file dropped on the picture box is attached
    void dispatch(const gui::Event &event);
    void RESOLUTION();
    void setAddEnabled(bool enabled);  // Add and Duplicate buttons, New and Duplicate items
    void setSaveEnabled(bool enabled); // Save button and item
    void setUndoEnabled(bool enabled); // Undo button and item
    void removeFindTab();
    void restoreCommandsAfterFind();

    // The lists shown (ListView.cpp).
    void addCategoryTab(); // a tab for the category just inserted into the list
    void RENAMECATEGORIES();
    void DELETECATEGORY();
    void BUILDTABQUEUE();
    void DISPLAYSELECTION();
    void sortAllQueue();      // re-sort ALLQUEUE by the current order
    ListKey orderKey() const; // the key of the current order: title or supplier
    void setActiveList(ListId list, ListKey key);
    void refreshList(); // the list control shows the active list again
    int categoryTabCount() const;
    // What the collection's list upkeep needs to know of the view.
    ShownList shownList() const;
    // The tabs and drop-downs after a change brought new texts into the lists; the shown tab
    // kept on its category.
    void showListChanges(const ListChanges &changes);

    // Editing and undo (Editing.cpp, Undo.cpp).
    void setDeleteEnabled(bool enabled); // Delete button and item
    // The commands that work on entries, offered only while a collection is open.
    void offerEntryCommands();
    // Before a command leaves the shown entry: the collection's answer for `why` carried out
    // (a new entry with a title and typed edits saved, one holding nothing typed gone, typed
    // values kept or taken back). False when the command stops there: the save failed or was
    // refused (said why; the form keeps the edits and the view stays), or the answer was all
    // the command had to do.
    bool leaveShownEntry(LeaveFor why = LeaveFor::OtherEntry);
    // A field refused what was typed: it says what it takes, once for one user action.
    void noticeRefusedTyping();
    void tellRefusedTyping();
    void showEmptyForm();                     // nothing to show: a blank, unchanged form
    int tabOf(const std::string &text) const; // position of the tab with this text, 0 if none
    void showAllTab();                        // the rows of "ALL", without a tab change
    void addOrDuplicate(bool duplicate);
    bool ADDRECORD(UndoStep returnTo); // false when the new record could not be added
    bool SAVERECORD();     // false when the save was taken back: the form keeps the edits
    bool saveShownEntry(); // Save: a new entry without a title goes, anything else is saved
    void DELETEPENDINGADD();
    // A new entry without a title goes: its record and row, and the entry shown before the
    // add comes back.
    void discardPendingAdd();
    // A save that did not happen: the view goes back to the entry shown, the form keeps the
    // edits.
    void stayOnShownEntry(RecordPosition pointer);
    void discardUndo(); // the steps name positions of a file as it was before a reload
    bool onCategoryTab() const;
    UndoStep undoStepHere(std::uint8_t action) const; // with the key of the entry shown
    void keepCurrentTabShown();
    void selectEntry(RecordPosition pointer);
    void showEntryBeforeAdd(const UndoStep *addStep);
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
    // Start-up with the collection read beside the splash (StartLoad.cpp): begun before the
    // splash when the settings name the collection; after it, shown as it goes on and finished.
    bool beginStartLoad(const QString &named);
    void showStartLoad();
    void endStartLoad();
    void stopStartLoad();
    void setStartLoadShown(bool shown);
    void reportOpenFailure(const StoreError &error);
    // The steps of creating KESTRUMFILE; the first that fails ends them, with its caption.
    StoreError makeCollectionFile(QString &failedStep);
    // Start-up could make no collection where the first one goes.
    void reportNoCollectionMade(const StoreError &error);
    // A settings file that cannot be one (a pipe, a device, a huge file) is said once.
    void reportSettingsFault();
    void markFoundText();

    // The File menu's dialogs: true with `path` set when the user chose one.
    bool chooseCollection(const QString &title, bool save, QString &path);
    // File > Open Recent: the list shown again (files that have gone greyed); item `number`.
    void refreshRecentMenu();
    void openRecent(int number);
    // Start-up: the collection named on the command line when it is one (else reported).
    bool takeStartCollection();

    // Handlers of the dispatch table.
    void fileNew();
    void fileOpen();
    void fileSaveAs();
    void fileExit();
    void convertToCsv();
    void convertFromCsv();
    void exportSpreadsheet();
    void importSpreadsheet();
    void tabChange();
    void rowChange();
    void letterJump();
    void sortChange();
    void notesPage();
    void systemPage();
    void customFields();
    void openProductPage();
    void openMakerPage();
    void about();
    void helpContents();
    void helpSearch();

    // What report runs share with the window: the collection's use count, GLOBALRESPONSE, ...
    FieldCaptions m_captions; // FIELD1 .. FIELD18 and DEF1 .. DEF18
    reports::ReportSession m_reportSession{m_collection.file(), m_captions};
    // The custom report's fields, sort field and range: kept while the program runs.
    reports::CustomReportOptions m_customOptions;
    // What the form holds across the reload after a printout.
    struct FormEdits {
        bool typed = false;      // edits not saved, or a new entry
        bool newEntry = false;   // the pending add
        RecordPosition pointer = 0;
        EntryRecord record;
    };
    FormEdits formEdits() const;
    void restoreFormEdits(const FormEdits &edits);
    void reloadAfterPrintout(const FormEdits &edits);

    // The lists' sources outlive the window that shows them.
    EntryListSource m_listSource;
    TextListSource m_categorySource{m_collection.lists().categories()};
    TextListSource m_artistSource{m_collection.lists().suppliers()};
    std::unique_ptr<gui::Window> m_window;
    RecordPosition m_clickedPointer = 0; // the entry of the row clicked, during a row change
    bool m_splashWait = true;
    bool m_exitRequested = false;
    bool m_refusalNoticeDue = false; // a field's refusal is to be told once the action ends
    QSize m_openSize;
    QString m_startCollection;
    std::unique_ptr<RecentCollections> m_recent;
    std::optional<bool> m_loadBesideSplash;
    // Start-up's read beside the splash, until the window has shown its outcome; destroyed
    // before the collection and the window it uses.
    std::unique_ptr<BackgroundLoad> m_startLoad;
    bool m_startLoadShown = false; // the splash has gone: the window shows the load
    std::unique_ptr<QWidget> m_loadProgress;

    struct Command;
    static const std::vector<Command> &commands();
};

// The main window procedure: start-up, event loop, shut-down. `collection`: the one named
// on the command line, if any.
void RAVELMONT(const QString &collection = {});

} // namespace vantrel
