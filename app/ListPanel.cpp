// The list panel: the active list in the list control, the category tabs and the find
// results' tab, the shown entry (DISPLAYSELECTION), and the handlers of a tab, a row, a letter
// and the sort order. The lists themselves are the collection's (data/session/EntryLists.h).

#include "app/ListPanel.h"

#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"
#include "data/record/TextOrder.h"
#include "platform/services/PlatformServices.h"

namespace vantrel {

namespace {

const QString kSheet = mainctl::Sheet;
const QString kList = mainctl::KestrumList;

// The letter-bar value of a list text, A = 1: the letter it files under in the list's order,
// so "Éditions" is under E and the jump to a letter finds it there.
int letterOf(const std::string &key)
{
    return textorder::letterOf(key);
}

std::string tabTextBytes(const QString &text)
{
    return cp1252::fromQString(text).value_or(std::string());
}

QString paddedFindString(const QString &text)
{
    return text.left(kFindStringWidth).leftJustified(kFindStringWidth, QLatin1Char(' '));
}

} // namespace

ListPanel::ListPanel(MainWindow &main)
    : m_main(main), m_collection(main.collection()),
      m_categorySource(m_collection.lists().categories()),
      m_artistSource(m_collection.lists().suppliers())
{}

gui::Window &ListPanel::window() const
{
    return m_main.window();
}

void ListPanel::bindControls()
{
    gui::Window &w = window();
    w.setListSource(fieldUseName(Field::CATEGORY), &m_categorySource);
    w.setListSource(fieldUseName(Field::ARTIST), &m_artistSource);
    w.setListSource(kList, &m_listSource);
    w.bind(mainctl::ListByStars, gui::bindFlag(LISTBYSTARS));
    w.bind(mainctl::Letter, gui::bindNumber(LETTER));
    w.bind(mainctl::TotalEntries, gui::bindNumber(TOTALENTRIES));
    w.alertKey(kList, Qt::Key_Insert);
    w.alertKey(kList, Qt::Key_Delete);
}

void ListPanel::showAllInTitleOrder()
{
    CURRENTTEXT = "ALL";
    LISTBYSTARS = 0;
    setActiveList(ListId::All, ListKey::TitleKey);
    removeFindTab();
    while (window().tabCount(kSheet) > 1)
        window().removeTab(kSheet, window().tabCount(kSheet));
}

void ListPanel::showLoadedCollection()
{
    for (const std::string &category : m_collection.lists().categories())
        window().addTab(kSheet, cp1252::toQString(category));
    // The first tab and its first row, shown.
    window().selectTab(kSheet, 1);
    CURRENTTAB = 1;
    refreshList();
    window().refreshList(fieldUseName(Field::CATEGORY));
    window().refreshList(fieldUseName(Field::ARTIST));
    const bool empty = m_collection.lists().allRows().empty();
    window().selectRow(kList, empty ? 0 : 1);
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    if (empty) {
        // Nothing to show: an empty form.
        m_collection.showNothing();
        LETTER = 0;
    }
    DISPLAYSELECTION();
}

void ListPanel::showNoRows()
{
    static const std::vector<EntryRow> none;
    m_listSource.show(&none, ListKey::TitleKey);
    window().refreshList(kList);
}

void ListPanel::forgetClickedRow()
{
    NEWSORTKEY.clear();
    m_clickedPointer = 0;
}

void ListPanel::updateTotal()
{
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
}

const std::vector<EntryRow> &ListPanel::activeRows() const
{
    return m_collection.lists().activeRows();
}

void ListPanel::setActiveList(ListId list, ListKey key)
{
    m_collection.showList(ActiveList{list, key});
    refreshList();
}

void ListPanel::refreshList()
{
    if (!m_main.hasWindow())
        return;
    m_listSource.show(&activeRows(), m_collection.lists().active().key);
    window().refreshList(kList);
}

int ListPanel::categoryTabCount() const
{
    return static_cast<int>(m_collection.lists().categories().size());
}

void ListPanel::sortAllQueue()
{
    m_collection.sortAllQueue(orderKey());
    refreshList();
}

ListKey ListPanel::orderKey() const
{
    return LISTBYSTARS ? ListKey::StarKey : ListKey::TitleKey;
}

ShownList ListPanel::shownList() const
{
    return ShownList{orderKey(), onCategoryTab(), CURRENTTEXT};
}

bool ListPanel::onCategoryTab() const
{
    return PENDINGFIND == 0 && m_collection.lists().active().list == ListId::Tab &&
           !sameText(CURRENTTEXT, "ALL");
}

void ListPanel::showListChanges(const ListChanges &changes)
{
    if (changes.newCategory)
        addCategoryTab();
    if (changes.newSupplier)
        window().refreshList(fieldUseName(Field::ARTIST));
    keepCurrentTabShown();
    refreshList();
}

void ListPanel::keepCurrentTabShown()
{
    if (PENDINGFIND != 0 || sameText(CURRENTTEXT, "ALL"))
        return;
    const int selected = window().selectedTab(kSheet);
    const QString text = cp1252::toQString(CURRENTTEXT);
    if (window().tabText(kSheet, selected) == text)
        return;
    // A category inserted before the shown one moved the labels on: follow the text.
    for (int position = 2; position <= categoryTabCount() + 1; ++position)
        if (window().tabText(kSheet, position) == text) {
            window().selectTab(kSheet, position);
            CURRENTTAB = position;
            return;
        }
}

void ListPanel::BUILDTABQUEUE()
{
    m_collection.BUILDTABQUEUE(CURRENTTEXT);
    refreshList();
    if (m_collection.lists().tabRows().empty()) {
        window().selectTab(kSheet, 1);
        window().post(gui::EventKind::NewSelection, kSheet);
    }
}

void ListPanel::addCategoryTab()
{
    // The new tab goes after the category tabs (before a find-results tab); the labels
    // then move into list order.
    QString findTitle;
    bool findShown = false;
    if (PENDINGFIND != 0) {
        findTitle = window().tabText(kSheet, PENDINGFIND);
        findShown = window().selectedTab(kSheet) == PENDINGFIND;
        window().removeTab(kSheet, PENDINGFIND);
    }
    window().addTab(kSheet, QString());
    if (PENDINGFIND != 0) {
        PENDINGFIND = window().addTab(kSheet, findTitle);
        if (findShown)
            window().selectTab(kSheet, PENDINGFIND);
    }
    RENAMECATEGORIES();
    window().refreshList(fieldUseName(Field::CATEGORY));
}

void ListPanel::RENAMECATEGORIES()
{
    for (std::size_t i = 0; i < m_collection.lists().categories().size(); ++i)
        window().setTabText(kSheet, static_cast<int>(i) + 2,
                            cp1252::toQString(m_collection.lists().categories()[i]));
}

void ListPanel::DELETECATEGORY()
{
    // The category of the rows shown, found by its text: the tab that showed it may have
    // gone already, and the position of the selected tab then names another category.
    if (!m_collection.DELETECATEGORY(CURRENTTEXT))
        return;
    const int lastCategoryTab = categoryTabCount() + 2;
    window().removeTab(kSheet, lastCategoryTab);
    if (PENDINGFIND > lastCategoryTab)
        --PENDINGFIND;
    RENAMECATEGORIES();
    window().refreshList(fieldUseName(Field::CATEGORY));
}

void ListPanel::SELECTCURRENTENTRY()
{
    if (!NEWSORTKEY.empty())
        m_collection.setSortKey(NEWSORTKEY, m_collection.keyType());
    // The first row of that text: the list is sorted by it.
    const std::int64_t row = firstRowOf(activeRows(), m_collection.lists().active().key,
                                        m_collection.sortKey(), m_collection.pendingAdd());
    if (row >= 0)
        window().selectRow(kList, row + 1);
    m_main.picture().refreshThumbnail();
}

void ListPanel::selectEntry(RecordPosition pointer)
{
    if (m_clickedPointer != 0)
        pointer = m_clickedPointer; // a row change shows the row the user clicked
    SELECTCURRENTENTRY();
    // Among rows with equal texts, the entry itself: in the run of that text first.
    const std::vector<EntryRow> &rows = activeRows();
    const auto count = static_cast<std::int64_t>(rows.size());
    const std::int64_t selected = window().selectedRow(kList);
    if (selected >= 1 && selected <= count) {
        const std::string &text =
            displayedKey(rows[selected - 1], m_collection.lists().active().key);
        for (std::int64_t i = selected - 1;
             i < count && sameText(displayedKey(rows[i], m_collection.lists().active().key), text);
             ++i)
            if (rows[i].pointer == pointer) {
                if (i != selected - 1)
                    window().selectRow(kList, i + 1);
                return;
            }
    }
    for (std::int64_t i = 0; i < count; ++i)
        if (rows[i].pointer == pointer) {
            window().selectRow(kList, i + 1);
            return;
        }
    if (window().selectedRow(kList) == 0 && !rows.empty())
        window().selectRow(kList, static_cast<std::int64_t>(rows.size()));
}

void ListPanel::DISPLAYSELECTION()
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
        m_main.form().showEmptyForm();
        return;
    }
    const std::int64_t selected = window().selectedRow(kList);
    const EntryRow *row = selected >= 1 && selected <= static_cast<std::int64_t>(rows.size())
                              ? &rows[static_cast<std::size_t>(selected - 1)]
                              : nullptr;
    if (row) {
        const EntryRow shown = *row; // the lists may change below
        LETTER = letterOf(displayedKey(shown, m_collection.lists().active().key));
        MainWindow::CHECKERROR(QStringLiteral("Can't Select Vantrel"),
                               m_collection.showEntry(shown, m_collection.lists().active().key));
    }
    window().display();

    m_main.form().setRecordChanged(false);
    if (PENDINGFIND != 0)
        m_main.form().markFoundText(m_find);
    m_main.picture().refreshThumbnail();
}

void ListPanel::showAllTab()
{
    CURRENTTEXT = "ALL";
    CURRENTTAB = 1;
    window().selectTab(kSheet, 1);
    setActiveList(ListId::All, orderKey());
    // The entry that was shown stays shown where it can.
    std::int64_t row = 0;
    for (std::size_t i = 0; i < m_collection.lists().allRows().size() && row == 0; ++i)
        if (m_collection.lists().allRows()[i].pointer == m_collection.currentPointer())
            row = static_cast<std::int64_t>(i) + 1;
    window().selectRow(kList, row != 0 ? row : (m_collection.lists().allRows().empty() ? 0 : 1));
}

int ListPanel::tabOf(const std::string &text) const
{
    for (int position = 1; position <= window().tabCount(kSheet); ++position)
        if (sameText(tabTextBytes(window().tabText(kSheet, position)), text))
            return position;
    return 0;
}

void ListPanel::selectTabAsUser(int position)
{
    window().selectTab(mainctl::Sheet, position);
    window().deliver(gui::Event{gui::EventKind::NewSelection, mainctl::Sheet, 0});
}

void ListPanel::setSortBySupplier(bool bySupplier)
{
    LISTBYSTARS = bySupplier ? 1 : 0;
    window().display(mainctl::ListByStars);
    window().deliver(gui::Event{gui::EventKind::Accepted, mainctl::ListByStars, 0});
}

void ListPanel::jumpToLetter(int letter)
{
    LETTER = letter;
    window().display(mainctl::Letter);
    window().deliver(gui::Event{gui::EventKind::Accepted, mainctl::Letter, 0});
}

void ListPanel::tabChange()
{
    removeFindTab();
    std::string text = tabTextBytes(window().tabText(kSheet, window().selectedTab(kSheet)));
    if (!sameText(text, CURRENTTEXT) &&
        (m_main.form().recordChanged() || m_collection.pendingAdd() != 0)) {
        // The edits are saved in the view they were made in, then the chosen tab is
        // found again by its text: the save may add or remove a category tab.
        if (const int shown = tabOf(CURRENTTEXT); shown != 0)
            window().selectTab(kSheet, shown);
        if (!m_main.form().leaveShownEntry())
            return;
        const int chosen = tabOf(text);
        window().selectTab(kSheet, chosen != 0 ? chosen : 1);
        if (chosen == 0)
            text = "ALL";
    }
    CURRENTTAB = window().selectedTab(kSheet);
    if (sameText(text, CURRENTTEXT))
        return;
    m_main.form().DELETEPENDINGADD();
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
            window().selectTab(kSheet, 1);
            return;
        }
    }
    window().selectRow(kList, activeRows().empty() ? 0 : 1);
    DISPLAYSELECTION();
    m_main.commands().updateCommandState();
    refreshList();
}

void ListPanel::rowChange()
{
    const std::vector<EntryRow> &rows = activeRows();
    const std::int64_t selected = window().selectedRow(kList);
    if (selected < 1 || selected > static_cast<std::int64_t>(rows.size()))
        return;
    const EntryRow &clicked = rows[static_cast<std::size_t>(selected - 1)];
    NEWSORTKEY = displayedKey(clicked, m_collection.lists().active().key);
    // The clicked entry is found again by its record position: rows may move in the
    // save, and several rows may have its text.
    m_clickedPointer = clicked.pointer;
    // A save that failed keeps the edited entry shown, on its own row.
    if (m_main.form().leaveShownEntry()) {
        selectEntry(m_clickedPointer);
        DISPLAYSELECTION();
    }
    NEWSORTKEY.clear();
    m_clickedPointer = 0;
}

void ListPanel::letterJump()
{
    const std::int32_t letter = LETTER;
    if (!m_main.form().leaveShownEntry()) {
        // Still on the edited entry: the letter bar marks its letter again.
        LETTER = letterOf(m_collection.sortKey());
        window().display(mainctl::Letter);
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
    window().selectRow(kList, static_cast<std::int64_t>(chosen) + 1);
    DISPLAYSELECTION();
}

void ListPanel::sortChange()
{
    if (m_main.form().recordChanged() || m_collection.pendingAdd() != 0) {
        // The lists are in the order the edits were made in until the save is done.
        const std::uint8_t chosen = LISTBYSTARS;
        LISTBYSTARS = chosen ? 0 : 1;
        if (!m_main.form().leaveShownEntry()) {
            window().display(mainctl::ListByStars);
            return;
        }
        LISTBYSTARS = chosen;
    }
    m_main.form().DELETEPENDINGADD();

    // The lists already mirror the file, so the rows are only put in the new order. The file
    // is not read again: on a large collection that read alone takes longer than a change of
    // order should, and its purge would take away the versions the undo steps still name
    // (the next load removes them as always).
    sortAllQueue();

    CURRENTTAB = window().selectedTab(kSheet);
    const std::string text = tabTextBytes(window().tabText(kSheet, CURRENTTAB));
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
    window().selectRow(kList, rows.empty() ? 0 : 1);
    if (!rows.empty()) {
        const EntryRow first = rows.front();
        LETTER = letterOf(displayedKey(first, m_collection.lists().active().key));
        MainWindow::CHECKERROR(QStringLiteral("Can't Select Vantrel"),
                               m_collection.showEntry(first, m_collection.lists().active().key));
    }
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    m_main.form().setRecordChanged(false);
    refreshList();
    window().display();
    m_main.picture().refreshThumbnail();
}

void ListPanel::find()
{
    const FindRequest request = GETFINDSTRING(m_find, &window());
    if (request.isBlank())
        return;
    find(request.text, request.ignoreCase);
}

void ListPanel::find(const QString &text, bool ignoreCase)
{
    // The search text; the results title keeps it as typed.
    m_find.FINDSTRING = paddedFindString(text);
    m_find.IGNORECASE = ignoreCase ? 1 : 0;
    const QString typed = picture::trimBlanks(m_find.FINDSTRING);
    if (typed.isEmpty())
        return;
    const QString title = QStringLiteral("Has \"") + typed + QLatin1Char('"');
    std::string pattern = cp1252::fromQString(typed).value_or(std::string());
    if (pattern.empty())
        return; // a character the collection cannot hold is in no entry
    if (m_find.IGNORECASE) {
        pattern = cp1252::upper(pattern);
        m_find.FINDSTRING = paddedFindString(cp1252::toQString(pattern));
    }
    const TextSearch search(pattern, m_find.IGNORECASE != 0);
    // The search is of the collection as saved: the shown entry's edits go in first, as
    // leaving it for a row would save them.
    if (!m_main.form().leaveShownEntry())
        return;

    // Every live entry after the header, as saved. The rows are collected apart
    // from the shown tab's, so a search without matches leaves them alone.
    std::vector<EntryRow> found = m_collection.findEntries(search);

    // Nothing found: say so; an earlier results tab goes.
    if (found.empty()) {
        MessageRequest box;
        box.caption = QStringLiteral("Find Matching Software Entries");
        box.text = QStringLiteral("No Matching Software Entries Were Found");
        box.buttons = Button::Ok;
        box.defaultButton = Button::Ok;
        platform().message(box);
        if (PENDINGFIND != 0) {
            removeFindTab();
            window().post(gui::EventKind::NewSelection, kSheet);
        }
        return;
    }

    // The results tab after the category tabs, replacing an earlier one. Nothing
    // can be changed from it: the commands that would change entries are disabled.
    if (PENDINGFIND != 0)
        window().removeTab(kSheet, PENDINGFIND);
    m_collection.showFound(std::move(found));
    const int position = window().addTab(kSheet, title);
    window().selectTab(kSheet, position);
    CURRENTTAB = PENDINGFIND = position;
    m_main.commands().updateCommandState();
    CURRENTTEXT = cp1252::fromQString(title).value_or(std::string());

    // The results in title-key order, whatever the sort check box says.
    setActiveList(ListId::Tab, ListKey::SortKey);
    refreshList();
    window().selectRow(kList, 1);
    DISPLAYSELECTION();
}

void ListPanel::removeFindTab()
{
    if (PENDINGFIND == 0)
        return;
    window().removeTab(kSheet, PENDINGFIND);
    PENDINGFIND = 0;
    m_main.commands().updateCommandState();
}

} // namespace vantrel
