#include "app/EntryLists.h"

#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/Cp1252.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace vantrel {

// ---------------------------------------------------------------------------
// Texts and lists

int compareText(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    if (const int c = std::memcmp(a.data(), b.data(), common); c != 0)
        return c < 0 ? -1 : 1;
    // The longer text goes on against the blanks that pad the shorter one.
    const bool aLonger = a.size() > common;
    const std::string_view rest = aLonger ? a.substr(common) : b.substr(common);
    for (const char ch : rest) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte != ' ')
            return (byte > ' ') == aLonger ? 1 : -1;
    }
    return 0;
}

bool sameText(std::string_view a, std::string_view b)
{
    return compareText(a, b) == 0;
}

const std::string &displayedKey(const EntryRow &row, ListKey key)
{
    switch (key) {
    case ListKey::TitleKey:
        return row.titleKey;
    case ListKey::StarKey:
        return row.starKey;
    case ListKey::SortKey:
        return row.sortKey;
    }
    return row.titleKey;
}

namespace {

bool textLess(const std::string &a, const std::string &b)
{
    return compareText(a, b) < 0;
}

// The first 16 bytes of a text, blank-padded, as two big-endian numbers: most
// comparisons are settled by them without reaching the text itself.
struct SortItem {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t index;
};

std::uint64_t packBytes(std::string_view text, std::size_t from)
{
    std::uint64_t value = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        value = (value << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0x20u);
    return value;
}

} // namespace

void sortRows(std::vector<EntryRow> &rows, ListKey key)
{
    std::vector<SortItem> items;
    items.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string &text = displayedKey(rows[i], key);
        items.push_back(
            SortItem{packBytes(text, 0), packBytes(text, 8), static_cast<std::uint32_t>(i)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [&rows, key](const SortItem &a, const SortItem &b) {
                         if (a.high != b.high)
                             return a.high < b.high;
                         if (a.low != b.low)
                             return a.low < b.low;
                         return compareText(displayedKey(rows[a.index], key),
                                            displayedKey(rows[b.index], key)) < 0;
                     });
    std::vector<EntryRow> sorted;
    sorted.reserve(rows.size());
    for (const SortItem &item : items)
        sorted.push_back(std::move(rows[item.index]));
    rows = std::move(sorted);
}

bool insertSortedText(std::vector<std::string> &list, std::string_view text)
{
    const auto at = std::lower_bound(
        list.begin(), list.end(), text,
        [](const std::string &row, std::string_view t) { return compareText(row, t) < 0; });
    if (at != list.end() && sameText(*at, text))
        return false;
    list.insert(at, std::string(text));
    return true;
}

std::int64_t findSortedText(const std::vector<std::string> &list, std::string_view text)
{
    const auto at = std::lower_bound(
        list.begin(), list.end(), text,
        [](const std::string &row, std::string_view t) { return compareText(row, t) < 0; });
    if (at == list.end() || !sameText(*at, text))
        return -1;
    return at - list.begin();
}

void sortUniqueTexts(std::vector<std::string> &list)
{
    std::stable_sort(list.begin(), list.end(), textLess);
    list.erase(
        std::unique(list.begin(), list.end(),
                    [](const std::string &a, const std::string &b) { return sameText(a, b); }),
        list.end());
}

namespace {

// Where the sorted rows end: before a pending add's row.
std::vector<EntryRow>::const_iterator sortedEnd(const std::vector<EntryRow> &rows,
                                                RecordPosition pending)
{
    if (pending != 0 && !rows.empty() && rows.back().pointer == pending)
        return rows.end() - 1;
    return rows.end();
}

std::vector<EntryRow>::const_iterator firstNotBefore(const std::vector<EntryRow> &rows, ListKey key,
                                                     std::string_view keyText,
                                                     RecordPosition pending)
{
    return std::lower_bound(rows.begin(), sortedEnd(rows, pending), keyText,
                            [key](const EntryRow &row, std::string_view text) {
                                return compareText(displayedKey(row, key), text) < 0;
                            });
}

} // namespace

void insertSortedRow(std::vector<EntryRow> &rows, ListKey key, EntryRow row, RecordPosition pending)
{
    const auto at = std::upper_bound(
        rows.cbegin(), sortedEnd(rows, pending), row, [key](const EntryRow &a, const EntryRow &b) {
            return compareText(displayedKey(a, key), displayedKey(b, key)) < 0;
        });
    rows.insert(at, std::move(row));
}

void eraseRow(std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
              RecordPosition pointer, RecordPosition pending)
{
    if (rows.empty())
        return;
    if (rows.back().pointer == pointer) { // a pending add's row, outside the sorted rows
        rows.pop_back();
        return;
    }
    const auto end = sortedEnd(rows, pending);
    for (auto at = firstNotBefore(rows, key, keyText, pending);
         at != end && sameText(displayedKey(*at, key), keyText); ++at)
        if (at->pointer == pointer) {
            rows.erase(at);
            return;
        }
    // Not where its key says: wherever it is.
    std::erase_if(rows, [pointer](const EntryRow &row) { return row.pointer == pointer; });
}

std::int64_t firstRowOf(const std::vector<EntryRow> &rows, ListKey key, std::string_view keyText,
                        RecordPosition pending)
{
    const auto end = sortedEnd(rows, pending);
    const auto at = firstNotBefore(rows, key, keyText, pending);
    if (at != end && sameText(displayedKey(*at, key), keyText))
        return at - rows.begin();
    // Only a pending add's row is left, after all the sorted ones.
    if (end != rows.end() && sameText(displayedKey(rows.back(), key), keyText))
        return static_cast<std::int64_t>(rows.size()) - 1;
    return -1;
}

void EntryListSource::show(const std::vector<EntryRow> *rows, ListKey key)
{
    m_rows = rows;
    m_key = key;
}

std::int64_t EntryListSource::rowCount() const
{
    return m_rows ? static_cast<std::int64_t>(m_rows->size()) : 0;
}

QString EntryListSource::rowText(std::int64_t row) const
{
    if (!m_rows || row < 0 || row >= rowCount())
        return {};
    return cp1252::toQString(displayedKey((*m_rows)[static_cast<std::size_t>(row)], m_key));
}

std::int64_t TextListSource::rowCount() const
{
    return static_cast<std::int64_t>(m_rows.size());
}

QString TextListSource::rowText(std::int64_t row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return cp1252::toQString(m_rows[static_cast<std::size_t>(row)]);
}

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

std::vector<EntryRow> &MainWindow::activeRows()
{
    return ACTQUEUE.list == ListId::All ? ALLQUEUE : TABQUEUE;
}

const std::vector<EntryRow> &MainWindow::activeRows() const
{
    return ACTQUEUE.list == ListId::All ? ALLQUEUE : TABQUEUE;
}

void MainWindow::setActiveList(ListId list, ListKey key)
{
    ACTQUEUE = ActiveList{list, key};
    refreshList();
}

void MainWindow::refreshList()
{
    if (!m_window)
        return;
    m_listSource.show(&activeRows(), ACTQUEUE.key);
    m_window->refreshList(kList);
}

int MainWindow::categoryTabCount() const
{
    return static_cast<int>(CATEGORYQUEUE.size());
}

void MainWindow::sortAllQueue()
{
    sortRows(ALLQUEUE, orderKey());
    refreshList();
}

ListKey MainWindow::orderKey() const
{
    return LISTBYSTARS ? ListKey::StarKey : ListKey::TitleKey;
}

EntryRow MainWindow::currentRecordRow() const
{
    EntryRow row;
    row.pointer = KESTRUM.position();
    row.starKey = MOV.text(Field::ARTISTKEY);
    row.titleKey = MOV.text(Field::TITLEKEY);
    row.keyType = 0;
    row.category = MOV.text(Field::CATEGORY);
    return row;
}

void MainWindow::INSERTQUEUE()
{
    insertSortedRow(ALLQUEUE, orderKey(), currentRecordRow(), PENDINGADD);
    refreshList();
}

void MainWindow::loadEntries()
{
    ALLQUEUE.clear();
    if (!KESTRUM.isOpen())
        return;
    // The rows are collected as they come and sorted once; the texts likewise.
    std::unordered_set<std::string> categories;
    std::unordered_set<std::string> suppliers;
    // The purge is one transaction, so that it is all done or not at all. When a step of it
    // fails the load still goes on, leaving the superseded and untitled records out of the
    // lists; the file keeps them and the next load removes them.
    StoreError purgeFailure;
    const bool framed = KESTRUM.beginTransaction(1) == StoreCode::NoError;
    bool purging = framed;
    if (!framed)
        purgeFailure = KESTRUM.error();
    int code = KESTRUM.setFileOrder();
    if (code == StoreCode::NoError)
        code = KESTRUM.next();
    if (code == StoreCode::NoError) { // the header record
        while ((code = KESTRUM.next()) == StoreCode::NoError) {
            if (MOV.byteValue(Field::DELETED) != 0 || MOV.isBlank(Field::TITLE)) {
                if (purging && KESTRUM.deleteCurrent() != StoreCode::NoError) {
                    purgeFailure = KESTRUM.error();
                    purging = false; // what was removed so far is rolled back below
                }
                continue;
            }
            if (const std::string_view c = MOV.text(Field::CATEGORY); !c.empty())
                categories.emplace(c);
            if (const std::string_view a = MOV.text(Field::ARTIST); !a.empty())
                suppliers.emplace(a);
            ALLQUEUE.push_back(currentRecordRow());
        }
    }
    if (code != StoreCode::RecordNotAvailable) {
        // Damage met on the way (a value no field holds, a page that cannot be read): the
        // collection is not used, nothing of the load is kept, the file stays as it was.
        // The damage is what the user is told of; the close rolls back what a failed
        // rollback left, and without bulk mode it has nothing of its own to fail at.
        const StoreError damage = KESTRUM.error();
        if (KESTRUM.inTransaction())
            static_cast<void>(KESTRUM.rollback());
        static_cast<void>(KESTRUM.close());
        ALLQUEUE.clear();
        setCurrentStoreError(damage);
        reportOpenFailure();
        return;
    }
    if (purging && KESTRUM.commit() != StoreCode::NoError) {
        purgeFailure = KESTRUM.error();
        purging = false;
    }
    if (framed && !purging && KESTRUM.inTransaction() && KESTRUM.rollback() != StoreCode::NoError) {
        // Left open, the transaction would take the next edit's records with it; closed and
        // opened again, the file is as it was before the load.
        static_cast<void>(KESTRUM.close());
        if (KESTRUM.open(kOpenReadWriteDenyWrite) != StoreCode::NoError) {
            ALLQUEUE.clear();
            reportOpenFailure();
            return;
        }
    }
    if (purgeFailure.code != StoreCode::NoError) {
        setCurrentStoreError(purgeFailure);
        CHECKERROR(QStringLiteral("Can't Remove Old Records"));
    }
    // The superseded versions the undo steps name are gone.
    discardUndo();
    CATEGORYQUEUE.assign(categories.begin(), categories.end());
    ARTISTQUEUE.assign(suppliers.begin(), suppliers.end());
    sortUniqueTexts(CATEGORYQUEUE);
    sortUniqueTexts(ARTISTQUEUE);
    sortAllQueue();
}

void MainWindow::BUILDTABQUEUE()
{
    TABQUEUE.clear();
    for (const EntryRow &row : ALLQUEUE)
        if (sameText(row.category, CURRENTTEXT))
            TABQUEUE.push_back(
                EntryRow{row.pointer, row.sortKey, row.starKey, row.titleKey, row.keyType, {}});
    refreshList();
    if (TABQUEUE.empty()) {
        m_window->selectTab(kSheet, 1);
        m_window->post(gui::EventKind::NewSelection, kSheet);
    }
}

void MainWindow::INSERTCATEGORY()
{
    const std::string_view category = MOV.text(Field::CATEGORY);
    if (category.empty() || !insertSortedText(CATEGORYQUEUE, category))
        return;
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

void MainWindow::INSERTARTIST()
{
    const std::string_view artist = MOV.text(Field::ARTIST);
    if (!artist.empty() && insertSortedText(ARTISTQUEUE, artist))
        m_window->refreshList(fieldUseName(Field::ARTIST));
}

void MainWindow::RENAMECATEGORIES()
{
    for (std::size_t i = 0; i < CATEGORYQUEUE.size(); ++i)
        m_window->setTabText(kSheet, static_cast<int>(i) + 2, cp1252::toQString(CATEGORYQUEUE[i]));
}

void MainWindow::DELETECATEGORY()
{
    // The category of the rows shown, found by its text: the tab that showed it may have
    // gone already, and the position of the selected tab then names another category.
    const std::int64_t index = findSortedText(CATEGORYQUEUE, CURRENTTEXT);
    if (index < 0)
        return;
    CATEGORYQUEUE.erase(CATEGORYQUEUE.begin() + index);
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
        CURRENTSORTKEY = NEWSORTKEY;
    // The first row of that text: the list is sorted by it.
    const std::int64_t row = firstRowOf(activeRows(), ACTQUEUE.key, CURRENTSORTKEY, PENDINGADD);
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
    TOTALENTRIES = static_cast<std::int32_t>(ALLQUEUE.size());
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
    EntryRow shown;
    if (row) {
        shown = *row; // the lists may change below
        CURRENTPOINTER = shown.pointer;
        LETTER = letterOf(displayedKey(shown, ACTQUEUE.key));
    }

    if (row) {
        if (KESTRUM.get(CURRENTPOINTER) != StoreCode::NoError)
            CHECKERROR(QStringLiteral("Can't Select Vantrel"));
        CURRENTRECORD = MOV;
        CURRENTSORTKEY = displayedKey(shown, ACTQUEUE.key);
        CURRENTKEYTYPE = shown.keyType;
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
    MOV.clear();
    CURRENTRECORD = MOV;
    CURRENTPOINTER = 0;
    CURRENTSORTKEY.clear();
    CURRENTKEYTYPE = 0;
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
    for (std::size_t i = 0; i < ALLQUEUE.size() && row == 0; ++i)
        if (ALLQUEUE[i].pointer == CURRENTPOINTER)
            row = static_cast<std::int64_t>(i) + 1;
    m_window->selectRow(kList, row != 0 ? row : (ALLQUEUE.empty() ? 0 : 1));
}

int MainWindow::tabOf(const std::string &text) const
{
    for (int position = 1; position <= m_window->tabCount(kSheet); ++position)
        if (sameText(tabTextBytes(m_window->tabText(kSheet, position)), text))
            return position;
    return 0;
}

void MainWindow::removeFindTab()
{
    if (PENDINGFIND == 0)
        return;
    m_window->removeTab(kSheet, PENDINGFIND);
    PENDINGFIND = 0;
    restoreCommandsAfterFind();
}

// ---------------------------------------------------------------------------
// Handlers

void MainWindow::tabChange()
{
    if (PENDINGFIND != 0) {
        removeFindTab();
        if (!UNDOQUEUE.empty())
            setUndoEnabled(true);
    }
    std::string text = tabTextBytes(m_window->tabText(kSheet, m_window->selectedTab(kSheet)));
    if (!sameText(text, CURRENTTEXT) && (RECORDCHANGED || PENDINGADD != 0)) {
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
        TABQUEUE.clear();
        setActiveList(ListId::Tab, orderKey());
        BUILDTABQUEUE();
        if (TABQUEUE.empty()) {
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
    NEWSORTKEY = displayedKey(clicked, ACTQUEUE.key);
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
        LETTER = letterOf(CURRENTSORTKEY);
        m_window->display(QStringLiteral("?LETTER"));
        return;
    }
    LETTER = letter;
    const std::vector<EntryRow> &rows = activeRows();
    if (rows.empty())
        return;
    std::size_t chosen = rows.size() - 1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (letterOf(displayedKey(rows[i], ACTQUEUE.key)) >= LETTER) {
            chosen = i;
            break;
        }
    m_window->selectRow(kList, static_cast<std::int64_t>(chosen) + 1);
    DISPLAYSELECTION();
}

void MainWindow::sortChange()
{
    if (RECORDCHANGED || PENDINGADD != 0) {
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
        CURRENTPOINTER = first.pointer;
        LETTER = letterOf(displayedKey(first, ACTQUEUE.key));
        if (KESTRUM.get(CURRENTPOINTER) != StoreCode::NoError)
            CHECKERROR(QStringLiteral("Can't Select Vantrel"));
        CURRENTRECORD = MOV;
        CURRENTSORTKEY = displayedKey(first, ACTQUEUE.key);
        CURRENTKEYTYPE = first.keyType;
    }
    TOTALENTRIES = static_cast<std::int32_t>(ALLQUEUE.size());
    RECORDCHANGED = 0;
    setAddEnabled(true);
    m_window->setDisabled(QStringLiteral("?LISTBYSTARS"), false);
    refreshList();
    m_window->display();
    refreshThumbnail();
}

} // namespace vantrel
