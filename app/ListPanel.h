#pragma once

#include "app/ListSources.h"
#include "data/session/Collection.h"
#include "dialogs/FindDialog.h"
#include "platform/gui/Window.h"

#include <cstdint>
#include <string>
#include <vector>

// The left of the main window: the sheet of tabs ("ALL", a tab per category, the find
// results), the list of the shown tab's rows, the letter bar and the sort order. It shows the
// collection's lists and picks the entry the form shows (DISPLAYSELECTION). Positions of
// tabs, rows and letters count from 1; 0 means none.

namespace vantrel {

class MainWindow;

class ListPanel {
public:
    explicit ListPanel(MainWindow &main);

    // What the panel shows.
    int currentTab() const { return CURRENTTAB; }
    const std::string &currentText() const { return CURRENTTEXT; } // the tab's text
    std::int32_t letter() const { return LETTER; }
    bool listBySupplier() const { return LISTBYSTARS != 0; }
    std::int32_t totalEntries() const { return TOTALENTRIES; }
    int findTab() const { return PENDINGFIND; } // the find-results tab, 0 when none
    const FindState &findState() const { return m_find; }
    const std::vector<EntryRow> &activeRows() const;

    // The list controls given their sources, the letter bar, the sort box and the total bound.
    void bindControls();

    // Commands as the user gives them.
    void selectTabAsUser(int position);      // clicks a tab: the tab change runs
    void setSortBySupplier(bool bySupplier); // ticks "Sort by Supplier:": the sort change runs
    void jumpToLetter(int letter);           // 1 = A ... 26 = Z
    void find();                             // asks for the text, then searches
    void find(const QString &text, bool ignoreCase);

    // Handlers of the window's events.
    void tabChange();
    void rowChange();
    void letterJump();
    void sortChange();

    // A freshly read collection: "ALL" in title order, no tabs but "ALL", no find results.
    void showAllInTitleOrder();
    // A tab per category after "ALL", the first row of "ALL" selected and shown.
    void showLoadedCollection();
    // No rows, while the collection's are being read on another thread.
    void showNoRows();

    void SELECTCURRENTENTRY(); // selects the row of the collection's sort key
    void DISPLAYSELECTION();   // the selected row's entry into the form
    // The row of the entry at `pointer` selected (or the row the user clicked, during a row
    // change).
    void selectEntry(RecordPosition pointer);
    // After a save that did not happen: no row is waiting to be shown.
    void forgetClickedRow();
    void refreshList(); // the list control shows the active list again
    // The tabs and drop-downs after a change brought new texts into the lists; the shown tab
    // kept on its category.
    void showListChanges(const ListChanges &changes);
    void updateTotal(); // the number of entries, as the lists hold them
    // What the collection's list upkeep needs to know of the view.
    ShownList shownList() const;
    ListKey orderKey() const; // the key of the current order: title or supplier
    bool onCategoryTab() const;
    void setLetter(std::int32_t letter) { LETTER = letter; }

private:
    gui::Window &window() const;
    void setActiveList(ListId list, ListKey key);
    void removeFindTab();
    void addCategoryTab(); // a tab for the category just inserted into the list
    void RENAMECATEGORIES();
    void DELETECATEGORY();
    void BUILDTABQUEUE();
    void sortAllQueue(); // re-sort ALLQUEUE by the current order
    int categoryTabCount() const;
    int tabOf(const std::string &text) const; // position of the tab with this text, 0 if none
    void showAllTab();                        // the rows of "ALL", without a tab change
    void keepCurrentTabShown();

    MainWindow &m_main;
    Collection &m_collection;
    int CURRENTTAB = 1;
    std::string CURRENTTEXT = "ALL";
    std::string NEWSORTKEY;
    std::int32_t LETTER = 0;
    std::uint8_t LISTBYSTARS = 0;
    std::int32_t TOTALENTRIES = 0;
    int PENDINGFIND = 0; // position of the find-results tab, 0 when none
    FindState m_find;    // the last search; the find dialog opens on it
    // The lists' sources outlive the window that shows them.
    EntryListSource m_listSource;
    TextListSource m_categorySource;
    TextListSource m_artistSource;
    RecordPosition m_clickedPointer = 0; // the entry of the row clicked, during a row change
};

} // namespace vantrel
