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
#include "data/record/Cp1252.h"
#include "data/record/StandardDate.h"
#include "data/services/StandardMessages.h"
#include "dialogs/Notices.h"
#include "platform/services/PlatformServices.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace vantrel {

namespace {

const QString kSheet = QStringLiteral("?SHEET");
const QString kList = QStringLiteral("?KESTRUMLIST");

// What a field of the form reads typed text as, and the forms it takes.
struct FieldReading {
    QString as;
    QString takes;
};

FieldReading readingOf(gui::Picture::Kind kind, Field field)
{
    switch (kind) {
    case gui::Picture::Kind::Date:
        return {QStringLiteral(" as a date"),
                QStringLiteral("Type the month, the day and the four-digit year, as in "
                               "3/15/2024, or the year first, as in 2024-03-15.")};
    case gui::Picture::Kind::Currency:
        return {QStringLiteral(" as an amount"),
                QStringLiteral("Type it with a point before the cents and commas only between "
                               "thousands, as in 1,234.56 or $19.99.")};
    default:
        return {QString(), QStringLiteral("It takes at most %1 characters of Western European "
                                          "text.")
                               .arg(fieldInfo(field).width)};
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Enabled states and the rows of one entry

// The Delete button and menu item are one command.
void MainWindow::setDeleteEnabled(bool enabled)
{
    m_window->setDisabled(QStringLiteral("?KESTRUMDELETE"),
                          !(enabled && m_collection.file().isOpen()));
}

bool MainWindow::onCategoryTab() const
{
    return PENDINGFIND == 0 && m_collection.lists().active().list == ListId::Tab &&
           !sameText(CURRENTTEXT, "ALL");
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
        const std::string &text =
            displayedKey(rows[selected - 1], m_collection.lists().active().key);
        for (std::int64_t i = selected - 1;
             i < count && sameText(displayedKey(rows[i], m_collection.lists().active().key), text);
             ++i)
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

bool MainWindow::leaveShownEntry(LeaveFor why)
{
    // Find results are a browse view: nothing typed there is kept, and nothing is saved.
    if (PENDINGFIND != 0)
        return why != LeaveFor::Save && why != LeaveFor::SameEntry;
    switch (m_collection.leaving(why, RECORDCHANGED != 0)) {
    case Leaving::GoOn:
        return true;
    case Leaving::SaveFirst:
        return SAVERECORD();
    case Leaving::Discard:
        // The entry shown before the add comes back until the command shows another; for
        // Save and Delete the discard is all there is to do.
        discardPendingAdd();
        return why == LeaveFor::OtherEntry;
    case Leaving::Keep:
        // Nothing reaches the file until the new entry has a title; the form shows what the
        // command changed, and Save stays offered.
        RECORDCHANGED = 1;
        setSaveEnabled(true);
        refreshThumbnail();
        return true;
    case Leaving::TakeBack:
        // The entry again as it is on file.
        DISPLAYSELECTION();
        m_window->focus(kList);
        return false;
    case Leaving::NeedsTitle: {
        MessageRequest box;
        box.caption = QStringLiteral("Save Software Contents");
        box.text = QStringLiteral("An entry needs a title: type one before saving this entry.");
        box.icon = MessageIcon::Exclamation;
        box.buttons = Button::Ok;
        box.defaultButton = Button::Ok;
        platform().message(box);
        stayOnShownEntry(m_collection.currentPointer());
        m_window->focus(fieldUseName(Field::TITLE));
        return false;
    }
    case Leaving::Unreadable:
        stayOnShownEntry(m_collection.currentPointer());
        noticeRefusedTyping();
        return false;
    }
    return false;
}

void MainWindow::noticeRefusedTyping()
{
    // Once for everything one user action set off: the field left by a click refuses, then
    // the command the click gave is refused for the same text.
    if (m_refusalNoticeDue)
        return;
    m_refusalNoticeDue = true;
    QTimer::singleShot(0, m_window.get(), [this] { tellRefusedTyping(); });
}

void MainWindow::tellRefusedTyping()
{
    // A box that opens while a mouse button is down takes the release, and the click's
    // command (Undo, say) would be lost: the word waits until the click is over.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(20, m_window.get(), [this] { tellRefusedTyping(); });
        return;
    }
    m_refusalNoticeDue = false;
    if (m_collection.refusedTyping().empty() || m_exitRequested)
        return; // mended or taken back meanwhile, or given up with the run
    const RefusedTyping refused = m_collection.refusedTyping().front();
    const auto f =
        std::find_if(formFields().begin(), formFields().end(),
                     [&refused](const FormField &ff) { return ff.field == refused.field; });
    const QString caption = f != formFields().end()
                                ? m_captions.caption(f->slot)
                                : QString::fromLatin1(fieldInfo(refused.field).name);
    const gui::Picture::Kind kind =
        f != formFields().end() ? f->picture.kind : gui::Picture::Kind::Text;
    MessageRequest box;
    box.caption = caption;
    box.icon = MessageIcon::Exclamation;
    box.buttons = Button::Ok;
    box.defaultButton = Button::Ok;
    const FieldReading reading = readingOf(kind, refused.field);
    box.text = QStringLiteral("%1 cannot read \"%2\"%3.\n\n%4\n\nCorrect it, or press Ctrl+Z to "
                              "take back what was typed.")
                   .arg(caption, refused.typed, reading.as, reading.takes);
    platform().message(box);
    m_window->focus(fieldUseName(refused.field));
}

void MainWindow::offerEntryCommands()
{
    // Without a collection there is nothing to add to, save or search: the File menu's
    // New and Open are what is left to do.
    const bool open = m_collection.file().isOpen();
    for (const char *name : {"?KESTRUMFIND", "?COMMENT", "?SONGSWINDOW"})
        m_window->setDisabled(QString::fromLatin1(name), !open);
    setDeleteEnabled(open);
    setAddEnabled(open && m_collection.pendingAdd() == 0);
    setSaveEnabled(open && RECORDCHANGED != 0);
    setUndoEnabled(open && !m_collection.undoList().empty());
}

// After a pending add was discarded by Save or Delete: the entry shown before the
// add again, so the form never shows a record that is no longer in the file.
void MainWindow::showEntryBeforeAdd(const UndoStep *addStep)
{
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    if (activeRows().empty()) {
        m_collection.showNothing();
        RECORDCHANGED = 0;
        setSaveEnabled(false);
        m_window->selectRow(kList, 0);
        m_window->display();
        refreshThumbnail();
        if (!m_collection.lists().allRows().empty())
            DISPLAYSELECTION(); // an emptied category tab goes back to "ALL"
        return;
    }
    if (addStep)
        m_collection.setSortKey(addStep->sortKey, addStep->keyType);
    selectEntry(addStep ? addStep->oldPointer : 0);
    DISPLAYSELECTION();
}

UndoStep MainWindow::undoStepHere(std::uint8_t action) const
{
    UndoStep step;
    step.action = action;
    step.sortKey = m_collection.sortKey();
    step.keyType = m_collection.keyType();
    return step;
}

// ---------------------------------------------------------------------------
// Commands

void MainWindow::startEditing()
{
    if (!m_collection.file().isOpen())
        return; // the window has said why once; the form is not offered for entries
    if (PENDINGFIND != 0) {
        setSaveEnabled(false); // the results are a browse view
        return;
    }
    if (!m_collection.lists().allRows().empty()) {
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
    if (PENDINGFIND != 0 || !m_collection.file().isOpen())
        return;
    // A new entry leaves the shown one, whose edits are saved as a row change saves them; a
    // copy takes them along instead. A pending copy as it was copied is replaced (below);
    // one typed into is left like any other entry.
    const bool leaves =
        !duplicate && (m_collection.pendingAdd() == 0 || m_collection.formHoldsTyping());
    if (!leaveShownEntry(leaves ? LeaveFor::OtherEntry : LeaveFor::Copy))
        return;
    // Where to return when the add is undone.
    UndoStep step = undoStepHere(UndoAction::Add);
    step.oldPointer = m_collection.currentPointer();

    // The menu offers New and Duplicate again while a copy is pending: the new add takes
    // the place of the pending one, which goes as a tab change would discard it, and
    // undoing the new add returns to the entry shown before the first.
    const bool replacing = m_collection.pendingAdd() != 0;
    if (replacing) {
        if (const std::optional<UndoStep> pending = m_collection.takePendingAddStep())
            step = *pending;
        else
            step.oldPointer = 0;
        const EntryRecord shown = m_collection.shown(); // the copy as typed, for a duplicate of it
        DELETEPENDINGADD();
        m_collection.putInForm(shown);
    }

    // A blank entry (on a category tab, in that category), or a copy of the form.
    const EntryRecord form = m_collection.shown();
    if (!duplicate) {
        EntryRecord blank;
        if (!sameText(CURRENTTEXT, "ALL"))
            blank.setText(Field::CATEGORY, CURRENTTEXT);
        m_collection.putInForm(blank);
    }

    // On file as a pending add; the form goes back to what it held if that fails.
    if (!ADDRECORD(step)) {
        m_collection.putInForm(form);
        if (replacing) {
            setUndoEnabled(!m_collection.undoList().empty());
            showEntryBeforeAdd(&step);
            return;
        }
        m_window->display();
        return;
    }
    setUndoEnabled(true);
    if (duplicate) {
        m_window->setDisabled(QStringLiteral("?KESTRUMNEW"), false);
        m_window->setDisabled(QStringLiteral("?KESTRUMDUPLICATE"), false);
    }
}

bool MainWindow::ADDRECORD(UndoStep returnTo)
{
    // 1, 2. On file at once, marked deleted until it is saved with a title.
    if (const StepResult added = m_collection.ADDRECORD(std::move(returnTo)); !added.done()) {
        CHECKERROR(added.failedStep, added.error);
        return false;
    }

    // 3, 4. A blank row at the end of the shown list stands for it.
    setAddEnabled(false);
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
    if (PENDINGFIND != 0 || m_collection.currentPointer() == 0)
        return false;
    // 1. A new entry without a title is not kept; 2. anything else is saved (a new entry
    // with a title as a live entry), unless the form holds what cannot be saved.
    return leaveShownEntry(LeaveFor::Save);
}

bool MainWindow::SAVERECORD()
{
    if (!m_collection.file().isOpen() || m_collection.currentPointer() == 0)
        return false;
    const RecordPosition oldPointer = m_collection.currentPointer();

    // 1, 3 - 7. The shown version marked deleted and the edited one added, in one
    // transaction; a failed step takes back the whole save and the form keeps what was typed.
    ListChanges changes;
    if (const StepResult saved = m_collection.SAVERECORD(shownList(), changes); !saved.done()) {
        CHECKERROR(saved.failedStep, saved.error);
        stayOnShownEntry(oldPointer);
        return false;
    }

    // 2, 8 - 11. The lists changed: the new category's tab, the suppliers' drop-down; a
    // category inserted before the shown one does not change the tab shown.
    showListChanges(changes);

    // 12, 13.
    // An entry that left the shown tab's category and emptied it: the display below
    // returns to "ALL" (a posted tab change would come after the next command).
    setAddEnabled(true);
    setUndoEnabled(true);

    // 14.
    selectEntry(m_collection.currentPointer());
    DISPLAYSELECTION();
    RECORDCHANGED = 0;
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    m_window->display(QStringLiteral("?TOTALENTRIES"));
    return true;
}

void MainWindow::stayOnShownEntry(RecordPosition pointer)
{
    NEWSORTKEY.clear();
    m_clickedPointer = 0;
    selectEntry(pointer);
    // The form keeps what was typed: a field that refused its text goes on showing it.
    if (m_collection.refusedTyping().empty())
        m_window->display();
}

void MainWindow::deleteEntry()
{
    if (PENDINGFIND != 0 || !m_collection.file().isOpen())
        return;
    // 1. A new entry is discarded outright.
    if (!leaveShownEntry(LeaveFor::Delete))
        return;
    if (m_collection.lists().allRows().empty() || m_collection.currentPointer() == 0)
        return;

    // 4 first: the entry as it stands on file, marked deleted; what was typed goes with it.
    // Only a deletion that reached the file changes the lists and can be undone.
    // 2, 3, 5.
    if (const StepResult deleted = m_collection.deleteShown(shownList()); !deleted.done()) {
        CHECKERROR(deleted.failedStep, deleted.error);
        return;
    }
    refreshList();
    setUndoEnabled(true);

    // 6, 7. The selection stays at its row number; past the end, the last row.
    if (m_window->selectedRow(kList) == 0 && !activeRows().empty())
        m_window->selectRow(kList, static_cast<std::int64_t>(activeRows().size()));
    TOTALENTRIES = static_cast<std::int32_t>(m_collection.lists().allRows().size());
    DISPLAYSELECTION(); // an emptied category tab goes: back to "ALL"
    m_window->display(QStringLiteral("?TOTALENTRIES"));
    m_window->focus(kList);
}

void MainWindow::discardPendingAdd()
{
    // The add's step names the entry to return to; it stays in the undo list, where undoing
    // it finds its record gone already.
    const UndoStep *step = m_collection.undoList().pendingAddStep(m_collection.pendingAdd());
    const UndoStep addStep = step ? *step : UndoStep{};
    DELETEPENDINGADD();
    showEntryBeforeAdd(step ? &addStep : nullptr);
}

void MainWindow::DELETEPENDINGADD()
{
    if (m_collection.pendingAdd() == 0)
        return;
    m_collection.DELETEPENDINGADD(shownList());
    refreshList();
    setAddEnabled(true);
}

// ---------------------------------------------------------------------------
// The end of the run

bool MainWindow::confirmUnsavedEntry()
{
    // Find results are a browse view: nothing typed there can be saved.
    if (PENDINGFIND != 0 || m_collection.currentPointer() == 0 || !m_collection.file().isOpen())
        return true;
    if (!m_collection.formHoldsTyping())
        return true; // an untitled new entry as added stays marked deleted: the load removes it
    switch (STANDARDWARNING(33)) {
    case Button::Yes:
        // As every command that leaves the entry: saved, or refused with the reason.
        return leaveShownEntry(LeaveFor::OtherEntry);
    case Button::No:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The form across the reload after a printout

MainWindow::FormEdits MainWindow::formEdits() const
{
    FormEdits edits;
    if (PENDINGFIND != 0 || m_collection.currentPointer() == 0 || !m_collection.file().isOpen())
        return edits;
    edits.newEntry = m_collection.pendingAdd() != 0 &&
                     m_collection.pendingAdd() == m_collection.currentPointer();
    edits.typed = edits.newEntry || !(m_collection.shown() == m_collection.shownAsRead());
    edits.pointer = m_collection.currentPointer();
    edits.record = m_collection.shown();
    return edits;
}

void MainWindow::restoreFormEdits(const FormEdits &edits)
{
    if (!edits.typed || !m_collection.file().isOpen())
        return;
    if (edits.newEntry) {
        // The reload removed the new entry's record, as every load does: it is added again
        // with what was typed, after the first entry the reload shows.
        UndoStep step = undoStepHere(UndoAction::Add);
        step.oldPointer = m_collection.currentPointer();
        m_collection.putInForm(edits.record);
        if (!ADDRECORD(step))
            return;
        setUndoEnabled(true);
    } else {
        const std::vector<EntryRow> &rows = activeRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&edits](const EntryRow &row) {
            return row.pointer == edits.pointer;
        });
        if (found == rows.end())
            return; // the entry is no longer in the collection: nothing to put the edits on
        m_window->selectRow(kList, static_cast<std::int64_t>(found - rows.begin()) + 1);
        DISPLAYSELECTION();
        m_collection.putInForm(edits.record);
    }
    m_window->display();
    RECORDCHANGED = 1;
    setSaveEnabled(true);
}

} // namespace vantrel
