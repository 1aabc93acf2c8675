// Entry editing: add, duplicate, save as a new version, delete, and the start of
// editing when a form control gets the focus.
//
// A save never overwrites an entry: inside one transaction the shown version is
// rewritten marked deleted and the edited version is added as a new record, and
// only when both have reached the file do the lists change. A save that fails part
// way is rolled back whole: the shown version stays the live entry, its rows stay
// in the lists and the form keeps the edits.

#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/Cp1252.h"
#include "data/StandardDate.h"
#include "data/StandardMessages.h"
#include "dialogs/Notices.h"
#include "platform/PlatformServices.h"

#include <algorithm>

namespace vantrel {

namespace {

const QString kSheet = QStringLiteral("?SHEET");
const QString kList = QStringLiteral("?KESTRUMLIST");

} // namespace

// ---------------------------------------------------------------------------
// Enabled states and the rows of one entry

// The Delete button and menu item are one command.
void MainWindow::setDeleteEnabled(bool enabled)
{
    m_window->setDisabled(QStringLiteral("?KESTRUMDELETE"), !(enabled && KESTRUM.isOpen()));
}

bool MainWindow::onCategoryTab() const
{
    return PENDINGFIND == 0 && ACTQUEUE.list == ListId::Tab && !sameText(CURRENTTEXT, "ALL");
}

void MainWindow::removeEntryRows(RecordPosition pointer, const EntryRecord &version, bool refresh)
{
    const std::string_view keyText = version.text(LISTBYSTARS ? Field::ARTISTKEY : Field::TITLEKEY);
    eraseRow(ALLQUEUE, orderKey(), keyText, pointer, PENDINGADD);
    if (onCategoryTab())
        eraseRow(TABQUEUE, orderKey(), keyText, pointer, PENDINGADD);
    if (refresh)
        refreshList();
}

void MainWindow::insertEntryRows()
{
    // The tab's row first: INSERTQUEUE shows the lists again (a list of many rows takes
    // a while to show afresh, so once per change).
    if (onCategoryTab() && sameText(MOV.text(Field::CATEGORY), CURRENTTEXT)) {
        EntryRow row = currentRecordRow();
        row.category.clear(); // TABQUEUE rows carry no category
        insertSortedRow(TABQUEUE, orderKey(), std::move(row), PENDINGADD);
    }
    INSERTQUEUE();
}

void MainWindow::listCurrentRecord()
{
    insertEntryRows();
    INSERTCATEGORY();
    INSERTARTIST();
    keepCurrentTabShown();
}

void MainWindow::keepCurrentTabShown()
{
    if (PENDINGFIND != 0 || sameText(CURRENTTEXT, "ALL"))
        return;
    const int selected = m_window->selectedTab(kSheet);
    const QString text = cp1252::toQString(CURRENTTEXT);
    if (m_window->tabText(kSheet, selected) == text)
        return;
    // A category inserted before the shown one moved the labels on: follow the text.
    for (int position = 2; position <= categoryTabCount() + 1; ++position)
        if (m_window->tabText(kSheet, position) == text) {
            m_window->selectTab(kSheet, position);
            CURRENTTAB = position;
            return;
        }
}

void MainWindow::selectEntry(RecordPosition pointer)
{
    if (m_clickedPointer != 0)
        pointer = m_clickedPointer; // a row change shows the row the user clicked
    SELECTCURRENTENTRY();
    // Among rows with equal texts, the entry itself: in the run of that text first.
    const std::vector<EntryRow> &rows = activeRows();
    const auto count = static_cast<std::int64_t>(rows.size());
    const std::int64_t selected = m_window->selectedRow(kList);
    if (selected >= 1 && selected <= count) {
        const std::string &text = displayedKey(rows[selected - 1], ACTQUEUE.key);
        for (std::int64_t i = selected - 1;
             i < count && sameText(displayedKey(rows[i], ACTQUEUE.key), text); ++i)
            if (rows[i].pointer == pointer) {
                if (i != selected - 1)
                    m_window->selectRow(kList, i + 1);
                return;
            }
    }
    for (std::int64_t i = 0; i < count; ++i)
        if (rows[i].pointer == pointer) {
            m_window->selectRow(kList, i + 1);
            return;
        }
    if (m_window->selectedRow(kList) == 0 && !rows.empty())
        m_window->selectRow(kList, static_cast<std::int64_t>(rows.size()));
}

bool MainWindow::leaveShownEntry()
{
    bool save = RECORDCHANGED != 0;
    if (PENDINGADD != 0) {
        if (!MOV.isBlank(Field::TITLE)) {
            PENDINGADD = 0; // saved below, as a live entry of its own
            save = true;
        } else {
            // Without a title it is not kept; the entry shown before it comes back
            // until the caller shows another.
            const UndoStep *step = pendingAddStep();
            const UndoStep addStep = step ? *step : UndoStep{};
            DELETEPENDINGADD();
            showEntryBeforeAdd(step ? &addStep : nullptr);
            return true;
        }
    }
    return !save || SAVERECORD();
}

void MainWindow::offerEntryCommands()
{
    // Without a collection there is nothing to add to, save or search: the File menu's
    // New and Open are what is left to do.
    const bool open = KESTRUM.isOpen();
    for (const char *name : {"?KESTRUMFIND", "?COMMENT", "?SONGSWINDOW"})
        m_window->setDisabled(QString::fromLatin1(name), !open);
    setDeleteEnabled(open);
    setAddEnabled(open && PENDINGADD == 0);
    setSaveEnabled(open && RECORDCHANGED != 0);
    setUndoEnabled(open && !UNDOQUEUE.empty());
}

void MainWindow::abandonTransaction(const QString &caption)
{
    const StoreError error = currentStoreError();
    // The step that failed is what the user is told about; a rollback that fails as well
    // leaves the transaction to the close, which rolls it back.
    if (KESTRUM.inTransaction())
        static_cast<void>(KESTRUM.rollback());
    setCurrentStoreError(error);
    CHECKERROR(caption);
}

// After a pending add was discarded by Save or Delete: the entry shown before the
// add again, so the form never shows a record that is no longer in the file.
void MainWindow::showEntryBeforeAdd(const UndoStep *addStep)
{
    TOTALENTRIES = static_cast<std::int32_t>(ALLQUEUE.size());
    if (activeRows().empty()) {
        MOV.clear();
        CURRENTRECORD = MOV;
        CURRENTPOINTER = 0;
        CURRENTSORTKEY.clear();
        RECORDCHANGED = 0;
        setSaveEnabled(false);
        m_window->selectRow(kList, 0);
        m_window->display();
        refreshThumbnail();
        if (!ALLQUEUE.empty())
            DISPLAYSELECTION(); // an emptied category tab goes back to "ALL"
        return;
    }
    if (addStep) {
        CURRENTSORTKEY = addStep->sortKey;
        CURRENTKEYTYPE = addStep->keyType;
    }
    selectEntry(addStep ? addStep->oldPointer : 0);
    DISPLAYSELECTION();
}

UndoStep MainWindow::undoStepHere(std::uint8_t action) const
{
    UndoStep step;
    step.action = action;
    step.sortKey = CURRENTSORTKEY;
    step.keyType = CURRENTKEYTYPE;
    return step;
}

const UndoStep *MainWindow::pendingAddStep() const
{
    if (!UNDOQUEUE.empty() && UNDOQUEUE.back().action == UndoAction::Add &&
        UNDOQUEUE.back().pointer == PENDINGADD)
        return &UNDOQUEUE.back();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Commands

void MainWindow::startEditing()
{
    if (!KESTRUM.isOpen())
        return; // the window has said why once; the form is not offered for entries
    if (PENDINGFIND != 0) {
        setSaveEnabled(false); // the results are a browse view
        return;
    }
    if (!ALLQUEUE.empty()) {
        setSaveEnabled(true);
        RECORDCHANGED = 1;
        return;
    }
    PRESSADD(m_window.get());
}

void MainWindow::addEntry()
{
    addOrDuplicate(false);
}

void MainWindow::duplicateEntry()
{
    addOrDuplicate(true);
}

void MainWindow::addOrDuplicate(bool duplicate)
{
    if (PENDINGFIND != 0 || !KESTRUM.isOpen())
        return;
    // A new entry leaves the shown one, whose edits are saved as a row change saves them;
    // a copy takes them along instead.
    if (!duplicate && PENDINGADD == 0 && !leaveShownEntry())
        return;
    // 1. Where to return when the add is undone.
    UndoStep step = undoStepHere(UndoAction::Add);
    step.oldPointer = CURRENTPOINTER;

    // The menu offers New and Duplicate again while a copy is pending: the new add takes
    // the place of the pending one, which goes as a tab change would discard it, and
    // undoing the new add returns to the entry shown before the first.
    const bool replacing = PENDINGADD != 0;
    if (replacing) {
        if (const UndoStep *pending = pendingAddStep()) {
            step = *pending;
            UNDOQUEUE.pop_back(); // its record is gone: nothing left to undo
        } else {
            step.oldPointer = 0;
        }
        const EntryRecord shown = MOV; // the copy as typed, for a duplicate of it
        DELETEPENDINGADD();
        MOV = shown;
    }

    // 2. A blank entry (on a category tab, in that category), or a copy of the form.
    CHG = MOV;
    if (!duplicate) {
        MOV.clear();
        if (!sameText(CURRENTTEXT, "ALL"))
            MOV.setText(Field::CATEGORY, CURRENTTEXT);
    }

    // 3, 4.
    if (!ADDRECORD()) {
        MOV = CHG;
        if (replacing) {
            setUndoEnabled(!UNDOQUEUE.empty());
            showEntryBeforeAdd(&step);
            return;
        }
        m_window->display();
        return;
    }
    CURRENTPOINTER = PENDINGADD;
    step.pointer = PENDINGADD;
    UNDOQUEUE.push_back(std::move(step));
    setUndoEnabled(true);
    if (duplicate) {
        m_window->setDisabled(QStringLiteral("?KESTRUMNEW"), false);
        m_window->setDisabled(QStringLiteral("?KESTRUMDUPLICATE"), false);
    }
}

bool MainWindow::ADDRECORD()
{
    // 1, 2. On file at once, marked deleted until it is saved with a title.
    MOV.setByte(Field::DELETED, 1);
    const StandardStamp stamp = standardNow();
    MOV.setLong(Field::CREATEDDATE, stamp.date);
    MOV.setLong(Field::CREATEDTIME, stamp.time);
    MOV.setLong(Field::CHANGEDDATE, stamp.date);
    MOV.setLong(Field::CHANGEDTIME, stamp.time);
    if (KESTRUM.add() != StoreCode::NoError) {
        // Without a record of its own there is no pending add: nothing else may be
        // taken for it and later discarded.
        CHECKERROR(QStringLiteral("Can't Add New Record"));
        return false;
    }
    PENDINGADD = KESTRUM.position();

    // 3, 4. A blank row at the end of the shown list stands for it.
    setAddEnabled(false);
    EntryRow row;
    row.pointer = PENDINGADD;
    activeRows().push_back(std::move(row));
    refreshList();
    m_window->selectRow(kList, static_cast<std::int64_t>(activeRows().size()));
    DISPLAYSELECTION();

    // 5. Typing starts at the title.
    m_window->focus(fieldUseName(Field::TITLE));
    return true;
}

void MainWindow::saveEntry()
{
    saveShownEntry();
}

bool MainWindow::saveShownEntry()
{
    if (PENDINGFIND != 0 || CURRENTPOINTER == 0)
        return false;
    // 1. A new entry without a title is not kept.
    if (PENDINGADD != 0 && MOV.isBlank(Field::TITLE)) {
        const UndoStep *step = pendingAddStep();
        const UndoStep addStep = step ? *step : UndoStep{};
        DELETEPENDINGADD();
        showEntryBeforeAdd(step ? &addStep : nullptr);
        return true;
    }
    // 2.
    PENDINGADD = 0;
    if (!SAVERECORD())
        return false;
    RECORDCHANGED = 0;
    TOTALENTRIES = static_cast<std::int32_t>(ALLQUEUE.size());
    m_window->display(QStringLiteral("?TOTALENTRIES"));
    return true;
}

bool MainWindow::SAVERECORD()
{
    if (!KESTRUM.isOpen() || CURRENTPOINTER == 0)
        return false;
    const RecordPosition oldPointer = CURRENTPOINTER;
    const bool wasPending = CURRENTRECORD.byteValue(Field::DELETED) != 0;
    // A failed step takes back the whole save; the form keeps what was typed.
    const auto fail = [&](const QString &caption) {
        abandonTransaction(caption);
        MOV = CHG;
        if (wasPending)
            PENDINGADD = oldPointer;
        NEWSORTKEY.clear();
        m_clickedPointer = 0;
        selectEntry(oldPointer);
        m_window->display();
        return false;
    };

    // An entry on file keeps its title: a version without one would be removed, with
    // everything else it holds, at the next load.
    if (!wasPending && !CURRENTRECORD.isBlank(Field::TITLE) && MOV.isBlank(Field::TITLE)) {
        MessageRequest box;
        box.caption = QStringLiteral("Save Software Contents");
        box.text = QStringLiteral("An entry needs a title: type one before saving this entry.");
        box.icon = MessageIcon::Exclamation;
        box.buttons = Button::Ok;
        box.defaultButton = Button::Ok;
        platform().message(box);
        NEWSORTKEY.clear();
        m_clickedPointer = 0;
        selectEntry(oldPointer);
        m_window->display();
        m_window->focus(fieldUseName(Field::TITLE));
        return false;
    }

    // 1, 3. The edited entry aside.
    CHG = MOV;
    if (KESTRUM.beginTransaction(1) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Begin Save"));

    // 4. The shown version, as it was loaded, marked deleted.
    if (KESTRUM.get(oldPointer) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Get Shown Record"));
    MOV = CURRENTRECORD;
    MOV.setByte(Field::DELETED, 1);
    if (KESTRUM.put() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Put Shown Record"));

    // 6. The edited version as a new record: fresh sort strings, a new change time.
    MOV = CHG;
    buildKeys(MOV);
    MOV.setByte(Field::DELETED, 0);
    const StandardStamp stamp = standardNow();
    MOV.setLong(Field::CHANGEDDATE, stamp.date);
    MOV.setLong(Field::CHANGEDTIME, stamp.time);
    if (KESTRUM.add() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Add Saved Record"));

    // 7.
    if (KESTRUM.commit() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Commit Saved Record"));

    // 2, 8. Only now do the lists change: the old rows leave, the new one comes in
    // its sorted place.
    // 9: a category inserted before the shown one does not change the tab shown.
    removeEntryRows(oldPointer, CURRENTRECORD, false);
    listCurrentRecord();

    // 10, 11.
    CURRENTPOINTER = KESTRUM.position();
    UndoStep step = undoStepHere(UndoAction::Save);
    step.pointer = CURRENTPOINTER;
    step.oldPointer = oldPointer;
    UNDOQUEUE.push_back(std::move(step));
    CURRENTSORTKEY = std::string(MOV.text(LISTBYSTARS ? Field::ARTISTKEY : Field::TITLEKEY));

    // 12, 13.
    // An entry that left the shown tab's category and emptied it: the display below
    // returns to "ALL" (a posted tab change would come after the next command).
    PENDINGADD = 0;
    setAddEnabled(true);
    setUndoEnabled(true);

    // 14.
    selectEntry(CURRENTPOINTER);
    DISPLAYSELECTION();
    return true;
}

void MainWindow::deleteEntry()
{
    if (PENDINGFIND != 0 || !KESTRUM.isOpen())
        return;
    // 1. A new entry is discarded outright.
    if (PENDINGADD != 0) {
        const UndoStep *step = pendingAddStep();
        const UndoStep addStep = step ? *step : UndoStep{};
        DELETEPENDINGADD();
        showEntryBeforeAdd(step ? &addStep : nullptr);
        return;
    }
    if (ALLQUEUE.empty() || CURRENTPOINTER == 0)
        return;

    // 4 first: the buffer as it stands, marked deleted, rewritten over the shown
    // record. Only a deletion that reached the file changes the lists and can be undone.
    CHG = MOV;
    if (KESTRUM.get(CURRENTPOINTER) != StoreCode::NoError) {
        MOV = CHG;
        CHECKERROR(QStringLiteral("Can't Get Deleted Record"));
        return;
    }
    MOV = CHG;
    MOV.setByte(Field::DELETED, 1);
    if (KESTRUM.put() != StoreCode::NoError) {
        MOV = CHG;
        CHECKERROR(QStringLiteral("Can't Put Deleted Record"));
        return;
    }

    // 2, 3, 5.
    UndoStep step = undoStepHere(UndoAction::Delete);
    step.pointer = CURRENTPOINTER;
    UNDOQUEUE.push_back(std::move(step));
    removeEntryRows(CURRENTPOINTER, CURRENTRECORD);
    setUndoEnabled(true);

    // 6, 7. The selection stays at its row number; past the end, the last row.
    if (m_window->selectedRow(kList) == 0 && !activeRows().empty())
        m_window->selectRow(kList, static_cast<std::int64_t>(activeRows().size()));
    TOTALENTRIES = static_cast<std::int32_t>(ALLQUEUE.size());
    DISPLAYSELECTION(); // an emptied category tab goes: back to "ALL"
    m_window->display(QStringLiteral("?TOTALENTRIES"));
    m_window->focus(kList);
}

void MainWindow::DELETEPENDINGADD()
{
    if (PENDINGADD == 0)
        return;
    const RecordPosition pending = PENDINGADD;
    // The pending record is marked deleted: should removing it fail, the next load
    // removes it. Its row goes in any case.
    const bool framed = KESTRUM.beginTransaction(1) == StoreCode::NoError;
    if (KESTRUM.get(pending) == StoreCode::NoError)
        static_cast<void>(KESTRUM.deleteCurrent()); // left marked deleted on failure: see above
    if (framed && KESTRUM.commit() != StoreCode::NoError && KESTRUM.inTransaction())
        static_cast<void>(KESTRUM.rollback()); // its failure leaves it to the close's rollback
    PENDINGADD = 0;
    EntryRecord blank;
    removeEntryRows(pending, blank);
    setAddEnabled(true);
}

// ---------------------------------------------------------------------------
// The end of the run

bool MainWindow::confirmUnsavedEntry()
{
    // Find results are a browse view: nothing typed there can be saved.
    if (PENDINGFIND != 0 || CURRENTPOINTER == 0 || !KESTRUM.isOpen())
        return true;
    if (MOV == CURRENTRECORD)
        return true;
    switch (STANDARDWARNING(33)) {
    case Button::Yes:
        return saveShownEntry();
    case Button::No:
        return true;
    default:
        return false;
    }
}

} // namespace vantrel
