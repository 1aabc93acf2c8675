#pragma once

#include "app/EntryLists.h"
#include "data/EntryRecord.h"
#include "data/RecentCollections.h"
#include "platform/RecordStore.h"
#include "platform/gui/Window.h"
#include "reports/ReportRun.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The main window: the one long-lived window of the program. It owns the current
// collection (KESTRUM, read into the buffer MOV), the in-memory lists that mirror
// it, the view state and the undo list, and dispatches every command.
//
// The members named in capitals are the window's globals under the names the
// program has always used; their routines keep those names too (OPENKESTRUM,
// INSERTQUEUE, DISPLAYSELECTION, ...). Positions of tabs, rows and letters count
// from 1; 0 means none.

namespace vantrel {

namespace UndoAction {
inline constexpr std::uint8_t Add = 1; // also Duplicate
inline constexpr std::uint8_t Save = 3;
inline constexpr std::uint8_t Delete = 4;
} // namespace UndoAction

// A row of UNDOQUEUE.
struct UndoStep {
    std::uint8_t action = 0;
    std::string sortKey; // list key of the row to select after undoing
    std::uint8_t keyType = 0;
    RecordPosition pointer = 0;
    RecordPosition oldPointer = 0;
};

class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // For tests and benchmarks: the splash closes as soon as it has been shown.
    void setSplashWait(bool wait) { m_splashWait = wait; }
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
    bool isCollectionOpen() const { return KESTRUM.isOpen(); }

    // --- The current collection (start-up, File menu) ---
    void OPENKESTRUM();
    void createCollectionFile(); // KESTRUMFILE gets a new file holding its header record
    // After a failed store step: a box titled `caption` with the store's error; carries on.
    void CHECKERROR(const QString &caption);

    // --- Commands as the user gives them (also what benchmarks time) ---
    void selectTabAsUser(int position);      // clicks a tab: the tab change runs
    void setSortBySupplier(bool bySupplier); // ticks "Sort by Supplier:": the sort change runs
    void jumpToLetter(int letter);           // 1 = A ... 26 = Z

    // --- Entry lists, tabs and sort orders (EntryLists.cpp) ---
    void INSERTQUEUE();
    void BUILDTABQUEUE();
    void INSERTCATEGORY();
    void INSERTARTIST();
    void RENAMECATEGORIES();
    void DELETECATEGORY();
    void SELECTCURRENTENTRY();
    void DISPLAYSELECTION();
    void sortAllQueue(); // re-sort ALLQUEUE by the current order
    // OPENKESTRUM's reading of the collection: ALLQUEUE and the category and supplier
    // lists from the live entries, every superseded or untitled record removed from the
    // file for good (and with them the undo steps that named them).
    void loadEntries();
    ListKey orderKey() const;          // the key of the current order: title or supplier
    EntryRow currentRecordRow() const; // the row of the file's current record (in MOV)
    void setActiveList(ListId list, ListKey key);
    std::vector<EntryRow> &activeRows();
    const std::vector<EntryRow> &activeRows() const;
    void refreshList(); // the list control shows the active list again
    int categoryTabCount() const;

    // --- Captions (Captions.cpp) ---
    void FIELDCOMMA();
    void FIELDPRINTMENU();
    void BUILDTEMPFIELDQUEUE();

    // --- Entry editing (Editing.cpp) ---
    void addEntry();
    void duplicateEntry();
    void saveEntry();
    void deleteEntry();
    void startEditing();
    bool ADDRECORD();  // false when the new record could not be added
    bool SAVERECORD(); // false when the save was taken back: the form keeps the edits
    void DELETEPENDINGADD();
    // Before the run ends: asks whether to save a changed entry. False: keep running.
    bool confirmUnsavedEntry();

    // --- Undo (Undo.cpp) and find (Find.cpp) ---
    void undo();
    void discardUndo(); // the steps name positions of a file as it was before a reload
    void find();        // asks for the text, then searches
    void find(const QString &text, bool ignoreCase);
    void markFoundText();

    // --- Reports (Dispatch.cpp): runs a printout, then reloads the collection ---
    void printReport(const reports::ReportMember &member);

    // --- Pictures (Graphic.cpp) ---
    void pickGraphic();     // "New Graphic", "Add Graphic": the file dialog, then a save
    void viewGraphic();     // "View Graphic" from the menu: the viewer, then a save
    void viewGraphicOnly(); // the "View Graphic" button: the viewer alone
    void refreshThumbnail();
    // The entry takes `path` as its picture and is saved; a path the field cannot hold is
    // refused with a message.
    void attachGraphic(const QString &path);

    // --- The window's globals ---
    EntryRecord MOV;            // the entry record buffer
    EntryRecord CHG;            // scratch copy of an entry
    EntryRecord CURRENTRECORD;  // the shown entry as it was loaded
    RecordFile KESTRUM{MOV};    // the current collection
    QString KESTRUMFILE;        // its path (never cut)
    QString CHANGEFILE;         // target of Save As
    QString TITLESTRING;        // "'Vantrel'" padded to 40 characters
    std::array<QString, 18> FC; // FC1 .. FC18: the form's captions

    std::vector<EntryRow> ALLQUEUE;
    std::vector<EntryRow> TABQUEUE;
    std::vector<std::string> CATEGORYQUEUE;
    std::vector<std::string> ARTISTQUEUE;
    ActiveList ACTQUEUE;
    std::vector<UndoStep> UNDOQUEUE;

    int CURRENTTAB = 1;
    std::string CURRENTTEXT = "ALL";
    RecordPosition CURRENTPOINTER = 0;
    std::string CURRENTSORTKEY;
    std::uint8_t CURRENTKEYTYPE = 0;
    std::string NEWSORTKEY;
    std::int32_t LETTER = 0;
    std::uint8_t LISTBYSTARS = 0;
    std::int32_t TOTALENTRIES = 0;

    RecordPosition PENDINGADD = 0;
    std::uint8_t RECORDCHANGED = 0;
    int PENDINGFIND = 0; // position of the find-results tab, 0 when none

    std::int32_t IWIDTH = 60;
    std::int32_t IHEIGHT = 80;

private:
    void bindControls();
    void disableCommandsToCome();
    void acceptPictureDrops(); // a picture file dropped on the picture box is attached
    void dispatch(const gui::Event &event);
    void RESOLUTION();
    void setAddEnabled(bool enabled);  // Add and Duplicate buttons, New and Duplicate items
    void setSaveEnabled(bool enabled); // Save button and item
    void setUndoEnabled(bool enabled); // Undo button and item
    void removeFindTab();
    void restoreCommandsAfterFind();

    // Editing and undo (Editing.cpp, Undo.cpp).
    void setDeleteEnabled(bool enabled); // Delete button and item
    // The commands that work on entries, offered only while a collection is open.
    void offerEntryCommands();
    // Before another entry is shown (a row, a letter, a tab, a sort order, a search): a new
    // entry with a title and typed edits are saved, a new entry without a title goes. False
    // when the save failed or was refused: the form keeps the edits and the view stays.
    bool leaveShownEntry();
    void showEmptyForm(); // nothing to show: a blank, unchanged form
    // Undoing an add: the added record goes from the file and the lists, pending or not.
    bool discardAddedRecord(RecordPosition pointer);
    int tabOf(const std::string &text) const; // position of the tab with this text, 0 if none
    void showAllTab();                        // the rows of "ALL", without a tab change
    void addOrDuplicate(bool duplicate);
    bool saveShownEntry();
    bool onCategoryTab() const;
    // DELETEQUEUE: the rows of the entry at `pointer` leave the lists, found by the key
    // they have in `version`.
    void removeEntryRows(RecordPosition pointer, const EntryRecord &version, bool refresh = true);
    UndoStep undoStepHere(std::uint8_t action) const; // with the key of the entry shown
    void insertEntryRows(); // the file's current record into ALLQUEUE and a category tab's rows
    void keepCurrentTabShown();
    // The file's current record (in MOV) into the lists: its rows, its category with its
    // tab and its supplier, the shown tab kept on its category.
    void listCurrentRecord();
    void selectEntry(RecordPosition pointer);
    void abandonTransaction(const QString &caption);
    void showEntryBeforeAdd(const UndoStep *addStep);
    const UndoStep *pendingAddStep() const;
    bool readStepRecord(RecordPosition position);
    bool undoAdd(const UndoStep &step);
    bool undoSave(const UndoStep &step);
    bool undoDelete(const UndoStep &step);
    void reportOpenFailure();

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
    reports::ReportSession m_reportSession{KESTRUM, captions()};

    // The lists' sources outlive the window that shows them.
    EntryListSource m_listSource;
    TextListSource m_categorySource{CATEGORYQUEUE};
    TextListSource m_artistSource{ARTISTQUEUE};
    std::unique_ptr<gui::Window> m_window;
    RecordPosition m_clickedPointer = 0; // the entry of the row clicked, during a row change
    bool m_splashWait = true;
    bool m_exitRequested = false;
    QSize m_openSize;
    QString m_startCollection;
    std::unique_ptr<RecentCollections> m_recent;

    struct Command;
    static const std::vector<Command> &commands();
};

// The main window procedure: start-up, event loop, shut-down. `collection`: the one named
// on the command line, if any.
void RAVELMONT(const QString &collection = {});

} // namespace vantrel
