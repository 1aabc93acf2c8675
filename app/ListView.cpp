// What the main window shows of the lists: the active list in the list control, the
// category tabs, the shown entry (DISPLAYSELECTION), and the handlers of a tab, a row, a
// letter and the sort order. The lists themselves are the collection's (data/session/EntryLists.h).

#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/record/Cp1252.h"
#include "platform/services/PlatformServices.h"

namespace vantrel {

// ---------------------------------------------------------------------------
// The main window's list routines

namespace {

const QString kSheet = QStringLiteral("?SHEET");
const QString kList = QStringLiteral("?KESTRUMLIST");

// The letter-bar value of a list text: its first character upper-cased, A = 1.
int letterOf(const std::string &key)
{
    const unsigned char first = key.empty() ? ' ' : static_cast<unsigned char>(key.front());
    return static_cast<int>(cp1252::upper(first)) - 64;
}

std::string tabTextBytes(const QString &text)
{
    return cp1252::fromQString(text).value_or(std::string());
}

} // namespace

const std::vector<EntryRow> &MainWindow::activeRows() const
{
    return m_collection.lists().activeRows();
}

void MainWindow::setActiveList(ListId list, ListKey key)
{
    m_collection.showList(ActiveList{list, key});
    refreshList();
}

void MainWindow::refreshList()
{
    if (!m_window)
        return;
    m_listSource.show(&activeRows(), m_collection.lists().active().key);
    m_window->refreshList(kList);
}

int MainWindow::categoryTabCount() const
{
    return static_cast<int>(m_collection.lists().categories().size());
}

void MainWindow::sortAllQueue()
{
    m_collection.sortAllQueue(orderKey());
    refreshList();
}

ListKey MainWindow::orderKey() const
{
    return LISTBYSTARS ? ListKey::StarKey : ListKey::TitleKey;
}

ShownList MainWindow::shownList() const
{
    return ShownList{orderKey(), onCategoryTab(), CURRENTTEXT};
}

void MainWindow::showListChanges(const ListChanges &changes)
{
    if (changes.newCategory)
        addCategoryTab();
    if (changes.newSupplier)
        m_window->refreshList(fieldUseName(Field::ARTIST));
    keepCurrentTabShown();
    refreshList();
}

void MainWindow::loadEntries()
{
    const LoadResult loaded = m_collection.load(orderKey());
    switch (loaded.outcome) {
    case LoadOutcome::NotOpen:
        return;
    case LoadOutcome::Damaged:
    case LoadOutcome::Lost:
        reportOpenFailure(loaded.error);
        return;
    case LoadOutcome::Loaded:
        break;
    }
    CHECKERROR(QStringLiteral("Can't Remove Old Records"), loaded.purgeFailure);
    // The superseded versions the undo steps named are gone, and the steps with them.
    setUndoEnabled(false);
    refreshList();
}

void MainWindow::BUILDTABQUEUE()
{
    m_collection.BUILDTABQUEUE(CURRENTTEXT);
    refreshList();
    if (m_collection.lists().tabRows().empty()) {
        m_window->selectTab(kSheet, 1);
        m_window->post(gui::EventKind::NewSelection, kSheet);
    }
}

void MainWindow::addCategoryTab()
{
    // The new tab goes after the category tabs (before a find-results tab); the labels
    // then move into list order.
    QString findTitle;
    bool findShown = false;
    if (PENDINGFIND != 0) {
        findTitle = m_window->tabText(kSheet, PENDINGFIND);
        findShown = m_window->selectedTab(kSheet) == PENDINGFIND;
        m_window->removeTab(kSheet, PENDINGFIND);
    }
    m_window->addTab(kSheet, QString());
    if (PENDINGFIND != 0) {
        PENDINGFIND = m_window->addTab(kSheet, findTitle);
        if (findShown)
            m_window->selectTab(kSheet, PENDINGFIND);
    }
    RENAMECATEGORIES();
    m_window->refreshList(fieldUseName(Field::CATEGORY));
}

void MainWindow::RENAMECATEGORIES()
{
    for (std::size_t i = 0; i < m_collection.lists().categories().size(); ++i)
        m_window->setTabText(kSheet, static_cast<int>(i) + 2,
                             cp1252::toQString(m_collection.lists().categories()[i]));
}

void MainWindow::DELETECATEGORY()
{
    // The category of the rows shown, found by its text: the tab that showed it may have
    // gone already, and the position of the selected tab then names another category.
    if (!m_collection.DELETECATEGORY(CURRENTTEXT))
        return;
    const int lastCategoryTab = categoryTabCount() + 2;
    m_window->removeTab(kSheet, lastCategoryTab);
    if (PENDINGFIND > lastCategoryTab)
        --PENDINGFIND;
    RENAMECATEGORIES();
    m_window->refreshList(fieldUseName(Field::CATEGORY));
}

void MainWindow::SELECTCURRENTENTRY()
{
    if (!NEWSORTKEY.empty())
        m_collection.setSortKey(NEWSORTKEY, m_collection.keyType());
    // The first row of that text: the list is sorted by it.
    const std::int64_t row = firstRowOf(activeRows(), m_collection.lists().active().key,
                                        m_collection.sortKey(), m_collection.pendingAdd());
    if (row >= 0)
        m_window->selectRow(kList, row + 1);
    refreshThumbnail();
}

void MainWindow::DISPLAYSELECTION()
{
    // A category tab left without entries goes, and the view returns to "ALL" at once:
    // whatever runs next (an add, another display) works on the rows shown.
    if (activeRows().empty() && PENDINGFIND == 0 && !sameText(CURRENTTEXT, "ALL")) {
        DELETECATEGORY();
        showAllTab();
    }
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    const std::vector<EntryRow> &rows = activeRows();
    if (rows.empty()) {
        // The last entry has gone (or there never was one): whatever the form showed is
        // no entry any more, and nothing in it counts as changed.
        showEmptyForm();
        return;
    }
    const std::int64_t selected = m_window->selectedRow(kList);
    const EntryRow *row = selected >= 1 && selected <= static_cast<std::int64_t>(rows.size())
                              ? &rows[static_cast<std::size_t>(selected - 1)]
                              : nullptr;
    if (row) {
        const EntryRow shown = *row; // the lists may change below
        LETTER = letterOf(displayedKey(shown, m_collection.lists().active().key));
        CHECKERROR(QStringLiteral("Can't Select Vantrel"),
                   m_collection.showEntry(shown, m_collection.lists().active().key));
    }
    m_window->display();

    RECORDCHANGED = 0;
    setSaveEnabled(false);
    if (PENDINGFIND != 0)
        markFoundText();
    refreshThumbnail();
}

void MainWindow::showEmptyForm()
{
    m_collection.showNothing();
    LETTER = 0;
    RECORDCHANGED = 0;
    setSaveEnabled(false);
    m_window->selectRow(kList, 0);
    m_window->display();
    refreshThumbnail();
}

void MainWindow::showAllTab()
{
    CURRENTTEXT = "ALL";
    CURRENTTAB = 1;
    m_window->selectTab(kSheet, 1);
    setActiveList(ListId::All, orderKey());
    // The entry that was shown stays shown where it can.
    std::int64_t row = 0;
    for (std::size_t i = 0; i < m_collection.lists().allRows().size() && row == 0; ++i)
        if (m_collection.lists().allRows()[i].pointer == m_collection.currentPointer())
            row = static_cast<std::int64_t>(i) + 1;
    m_window->selectRow(kList, row != 0 ? row : (m_collection.lists().allRows().empty() ? 0 : 1));
}

int MainWindow::tabOf(const std::string &text) const
{
    for (int position = 1; position <= m_window->tabCount(kSheet); ++position)
        if (sameText(tabTextBytes(m_window->tabText(kSheet, position)), text))
            return position;
    return 0;
}

// ---------------------------------------------------------------------------
// Handlers

void MainWindow::tabChange()
{
    if (PENDINGFIND != 0) {
        removeFindTab();
        if (!m_collection.undoList().empty())
            setUndoEnabled(true);
    }
    std::string text = tabTextBytes(m_window->tabText(kSheet, m_window->selectedTab(kSheet)));
    if (!sameText(text, CURRENTTEXT) && (RECORDCHANGED || m_collection.pendingAdd() != 0)) {
        // The edits are saved in the view they were made in, then the chosen tab is
        // found again by its text: the save may add or remove a category tab.
        if (const int shown = tabOf(CURRENTTEXT); shown != 0)
            m_window->selectTab(kSheet, shown);
        if (!leaveShownEntry())
            return;
        const int chosen = tabOf(text);
        m_window->selectTab(kSheet, chosen != 0 ? chosen : 1);
        if (chosen == 0)
            text = "ALL";
    }
    CURRENTTAB = m_window->selectedTab(kSheet);
    if (sameText(text, CURRENTTEXT))
        return;
    DELETEPENDINGADD();
    if (sameText(text, "ALL")) {
        CURRENTTEXT = "ALL";
        setActiveList(ListId::All, orderKey());
    } else {
        CURRENTTEXT = text;
        m_collection.clearTab();
        setActiveList(ListId::Tab, orderKey());
        BUILDTABQUEUE();
        if (m_collection.lists().tabRows().empty()) {
            DELETECATEGORY();
            m_window->selectTab(kSheet, 1);
            return;
        }
    }
    m_window->selectRow(kList, activeRows().empty() ? 0 : 1);
    DISPLAYSELECTION();
    setAddEnabled(true);
    refreshList();
}

void MainWindow::rowChange()
{
    const std::vector<EntryRow> &rows = activeRows();
    const std::int64_t selected = m_window->selectedRow(kList);
    if (selected < 1 || selected > static_cast<std::int64_t>(rows.size()))
        return;
    const EntryRow &clicked = rows[static_cast<std::size_t>(selected - 1)];
    NEWSORTKEY = displayedKey(clicked, m_collection.lists().active().key);
    // The clicked entry is found again by its record position: rows may move in the
    // save, and several rows may have its text.
    m_clickedPointer = clicked.pointer;
    // A save that failed keeps the edited entry shown, on its own row.
    if (leaveShownEntry()) {
        selectEntry(m_clickedPointer);
        DISPLAYSELECTION();
    }
    NEWSORTKEY.clear();
    m_clickedPointer = 0;
}

void MainWindow::letterJump()
{
    const std::int32_t letter = LETTER;
    if (!leaveShownEntry()) {
        // Still on the edited entry: the letter bar marks its letter again.
        LETTER = letterOf(m_collection.sortKey());
        m_window->display(QStringLiteral("?LETTER"));
        return;
    }
    LETTER = letter;
    const std::vector<EntryRow> &rows = activeRows();
    if (rows.empty())
        return;
    std::size_t chosen = rows.size() - 1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (letterOf(displayedKey(rows[i], m_collection.lists().active().key)) >= LETTER) {
            chosen = i;
            break;
        }
    m_window->selectRow(kList, static_cast<std::int64_t>(chosen) + 1);
    DISPLAYSELECTION();
}

void MainWindow::sortChange()
{
    if (RECORDCHANGED || m_collection.pendingAdd() != 0) {
        // The lists are in the order the edits were made in until the save is done.
        const std::uint8_t chosen = LISTBYSTARS;
        LISTBYSTARS = chosen ? 0 : 1;
        if (!leaveShownEntry()) {
            m_window->display(QStringLiteral("?LISTBYSTARS"));
            return;
        }
        LISTBYSTARS = chosen;
    }
    DELETEPENDINGADD();

    // The lists already mirror the file, so the rows are only put in the new order. The file
    // is not read again: on a large collection that read alone takes longer than a change of
    // order should, and its purge would take away the versions the undo steps still name
    // (the next load removes them as always).
    sortAllQueue();

    CURRENTTAB = m_window->selectedTab(kSheet);
    const std::string text = tabTextBytes(m_window->tabText(kSheet, CURRENTTAB));
    if (sameText(text, "ALL")) {
        CURRENTTEXT = "ALL";
        setActiveList(ListId::All, orderKey());
    } else {
        CURRENTTEXT = text;
        setActiveList(ListId::Tab, orderKey());
        BUILDTABQUEUE();
    }

    // The first row's entry, without the editing state being touched beyond RECORDCHANGED.
    const std::vector<EntryRow> &rows = activeRows();
    m_window->selectRow(kList, rows.empty() ? 0 : 1);
    if (!rows.empty()) {
        const EntryRow first = rows.front();
        LETTER = letterOf(displayedKey(first, m_collection.lists().active().key));
        CHECKERROR(QStringLiteral("Can't Select Vantrel"),
                   m_collection.showEntry(first, m_collection.lists().active().key));
    }
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    RECORDCHANGED = 0;
    setAddEnabled(true);
    m_window->setDisabled(QStringLiteral("?LISTBYSTARS"), false);
    refreshList();
    m_window->display();
    refreshThumbnail();
}

} // namespace vantrel
