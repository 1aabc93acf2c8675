// The form panel: the entry form's bindings and captions, and add, duplicate, save as a new
// version, delete, undo and the notes pages on the shown entry, with the answer to what
// becomes of typed values when a command leaves it.

#include "app/FormPanel.h"

#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/gui/StandardMessageBoxes.h"
#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"
#include "data/services/FieldCaptions.h"
#include "dialogs/NotesPages.h"
#include "dialogs/Notices.h"
#include "platform/gui/RecordBinding.h"
#include "platform/services/PlatformServices.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace vantrel {

namespace {

const QString kList = mainctl::KestrumList;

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

// The fields whose found text is marked, in the order they are marked: the last one
// holding the text keeps the focus.
constexpr std::array<Field, 13> kMarkedFields = {
    Field::ARTIST,   Field::LOCATION, Field::MEDIA,    Field::PRODUCER, Field::CONDITION,
    Field::VALUE,    Field::LABEL,    Field::COPYDATE, Field::LENTTO,   Field::RATING,
    Field::ENGINEER, Field::CUSTOM1,  Field::CUSTOM2,
};

} // namespace

FormPanel::FormPanel(MainWindow &main) : m_main(main), m_collection(main.collection()) {}

gui::Window &FormPanel::window() const
{
    return m_main.window();
}

void FormPanel::setRecordChanged(bool changed)
{
    m_recordChanged = changed;
    m_main.commands().updateCommandState();
}

void FormPanel::showCaptions()
{
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        window().display(captionUseName(slot));
}

bool FormPanel::leaveShownEntry(LeaveFor why)
{
    // Find results are a browse view: nothing typed there is kept, and nothing is saved.
    if (m_main.list().findTab() != 0)
        return why != LeaveFor::Save && why != LeaveFor::SameEntry;
    switch (m_collection.leaving(why, m_recordChanged != 0)) {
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
        setRecordChanged(true);
        m_main.picture().refreshThumbnail();
        return true;
    case Leaving::TakeBack:
        // The entry again as it is on file.
        m_main.list().DISPLAYSELECTION();
        window().focus(kList);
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
        window().focus(fieldUseName(Field::TITLE));
        return false;
    }
    case Leaving::Unreadable:
        stayOnShownEntry(m_collection.currentPointer());
        noticeRefusedTyping();
        return false;
    }
    return false;
}

void FormPanel::noticeRefusedTyping()
{
    // Once for everything one user action set off: the field left by a click refuses, then
    // the command the click gave is refused for the same text.
    if (m_refusalNoticeDue)
        return;
    m_refusalNoticeDue = true;
    QTimer::singleShot(0, &window(), [this] { tellRefusedTyping(); });
}

void FormPanel::tellRefusedTyping()
{
    // A box that opens while a mouse button is down takes the release, and the click's
    // command (Undo, say) would be lost: the word waits until the click is over.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(20, &window(), [this] { tellRefusedTyping(); });
        return;
    }
    m_refusalNoticeDue = false;
    if (m_collection.refusedTyping().empty() || m_main.exitRequested())
        return; // mended or taken back meanwhile, or given up with the run
    const RefusedTyping refused = m_collection.refusedTyping().front();
    const auto f =
        std::find_if(formFields().begin(), formFields().end(),
                     [&refused](const FormField &ff) { return ff.field == refused.field; });
    const QString caption = f != formFields().end()
                                ? m_main.captions().caption(f->slot)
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
    window().focus(fieldUseName(refused.field));
}

void FormPanel::showEntryBeforeAdd(const UndoStep *addStep)
{
    m_main.list().updateTotal();
    if (m_main.list().activeRows().empty()) {
        m_collection.showNothing();
        setRecordChanged(false);
        window().selectRow(kList, 0);
        window().display();
        m_main.picture().refreshThumbnail();
        if (!m_collection.lists().allRows().empty())
            m_main.list().DISPLAYSELECTION(); // an emptied category tab goes back to "ALL"
        return;
    }
    if (addStep)
        m_collection.setSortKey(addStep->sortKey, addStep->keyType);
    m_main.list().selectEntry(addStep ? addStep->oldPointer : 0);
    m_main.list().DISPLAYSELECTION();
}

UndoStep FormPanel::undoStepHere(std::uint8_t action) const
{
    UndoStep step;
    step.action = action;
    step.sortKey = m_collection.sortKey();
    step.keyType = m_collection.keyType();
    return step;
}

void FormPanel::startEditing()
{
    if (!m_collection.file().isOpen())
        return; // the window has said why once; the form is not offered for entries
    if (m_main.list().findTab() != 0) {
        m_main.commands().updateCommandState(); // the results are a browse view
        return;
    }
    if (!m_collection.lists().allRows().empty()) {
        setRecordChanged(true);
        return;
    }
    PRESSADD(&window());
}

void FormPanel::addEntry()
{
    addOrDuplicate(false);
}

void FormPanel::duplicateEntry()
{
    addOrDuplicate(true);
}

void FormPanel::addOrDuplicate(bool duplicate)
{
    if (m_main.list().findTab() != 0 || !m_collection.file().isOpen())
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
        if (!sameText(m_main.list().currentText(), "ALL"))
            blank.setText(Field::CATEGORY, m_main.list().currentText());
        m_collection.putInForm(blank);
    }

    // On file as a pending add; the form goes back to what it held if that fails.
    if (!ADDRECORD(step)) {
        m_collection.putInForm(form);
        if (replacing) {
            m_main.commands().updateCommandState();
            showEntryBeforeAdd(&step);
            return;
        }
        window().display();
        return;
    }
    // The menu's New and Duplicate stay offered while a copy is pending.
    m_pendingCopy = duplicate;
    m_main.commands().updateCommandState();
}

bool FormPanel::ADDRECORD(UndoStep returnTo)
{
    // On file at once, marked deleted until it is saved with a title.
    if (const StepResult added = m_collection.ADDRECORD(std::move(returnTo)); !added.done()) {
        MainWindow::CHECKERROR(added.failedStep, added.error);
        return false;
    }

    // A blank row at the end of the shown list stands for it.
    m_pendingCopy = false;
    m_main.commands().updateCommandState();
    m_main.list().refreshList();
    window().selectRow(kList, static_cast<std::int64_t>(m_main.list().activeRows().size()));
    m_main.list().DISPLAYSELECTION();

    // Typing starts at the title.
    window().focus(fieldUseName(Field::TITLE));
    return true;
}

void FormPanel::saveEntry()
{
    saveShownEntry();
}

bool FormPanel::saveShownEntry()
{
    if (m_main.list().findTab() != 0 || m_collection.currentPointer() == 0)
        return false;
    // A new entry without a title is not kept; anything else is saved (a new entry
    // with a title as a live entry), unless the form holds what cannot be saved.
    return leaveShownEntry(LeaveFor::Save);
}

bool FormPanel::SAVERECORD()
{
    if (!m_collection.file().isOpen() || m_collection.currentPointer() == 0)
        return false;
    const RecordPosition oldPointer = m_collection.currentPointer();

    // The shown version marked deleted and the edited one added, in one
    // transaction; a failed step takes back the whole save and the form keeps what was typed.
    ListChanges changes;
    if (const StepResult saved = m_collection.SAVERECORD(m_main.list().shownList(), changes);
        !saved.done()) {
        MainWindow::CHECKERROR(saved.failedStep, saved.error);
        stayOnShownEntry(oldPointer);
        return false;
    }

    // The lists changed: the new category's tab, the suppliers' drop-down; a
    // category inserted before the shown one does not change the tab shown.
    m_main.list().showListChanges(changes);

    // An entry that left the shown tab's category and emptied it: the display below
    // returns to "ALL" (a posted tab change would come after the next command).
    m_main.commands().updateCommandState();

    // The saved version shown on its row.
    m_main.list().selectEntry(m_collection.currentPointer());
    m_main.list().DISPLAYSELECTION();
    setRecordChanged(false);
    m_main.list().updateTotal();
    window().display(mainctl::TotalEntries);
    return true;
}

void FormPanel::stayOnShownEntry(RecordPosition pointer)
{
    m_main.list().forgetClickedRow();
    m_main.list().selectEntry(pointer);
    // The form keeps what was typed: a field that refused its text goes on showing it.
    if (m_collection.refusedTyping().empty())
        window().display();
}

void FormPanel::deleteEntry()
{
    if (m_main.list().findTab() != 0 || !m_collection.file().isOpen())
        return;
    // A new entry is discarded outright.
    if (!leaveShownEntry(LeaveFor::Delete))
        return;
    if (m_collection.lists().allRows().empty() || m_collection.currentPointer() == 0)
        return;

    // The entry as it stands on file, marked deleted; what was typed goes with it. Only a
    // deletion that reached the file changes the lists and can be undone.
    if (const StepResult deleted = m_collection.deleteShown(m_main.list().shownList());
        !deleted.done()) {
        MainWindow::CHECKERROR(deleted.failedStep, deleted.error);
        return;
    }
    m_main.list().refreshList();
    m_main.commands().updateCommandState();

    // The selection stays at its row number; past the end, the last row.
    if (window().selectedRow(kList) == 0 && !m_main.list().activeRows().empty())
        window().selectRow(kList, static_cast<std::int64_t>(m_main.list().activeRows().size()));
    m_main.list().updateTotal();
    m_main.list().DISPLAYSELECTION(); // an emptied category tab goes: back to "ALL"
    window().display(mainctl::TotalEntries);
    window().focus(kList);
}

void FormPanel::discardPendingAdd()
{
    // The add's step names the entry to return to; it stays in the undo list, where undoing
    // it finds its record gone already.
    const UndoStep *step = m_collection.undoList().pendingAddStep(m_collection.pendingAdd());
    const UndoStep addStep = step ? *step : UndoStep{};
    DELETEPENDINGADD();
    showEntryBeforeAdd(step ? &addStep : nullptr);
}

void FormPanel::DELETEPENDINGADD()
{
    if (m_collection.pendingAdd() == 0)
        return;
    m_collection.DELETEPENDINGADD(m_main.list().shownList());
    m_main.list().refreshList();
    m_main.commands().updateCommandState();
}

bool FormPanel::confirmUnsavedEntry()
{
    // Find results are a browse view: nothing typed there can be saved.
    if (m_main.list().findTab() != 0 || m_collection.currentPointer() == 0 ||
        !m_collection.file().isOpen())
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

FormPanel::FormEdits FormPanel::formEdits() const
{
    FormEdits edits;
    if (m_main.list().findTab() != 0 || m_collection.currentPointer() == 0 ||
        !m_collection.file().isOpen())
        return edits;
    edits.newEntry = m_collection.pendingAdd() != 0 &&
                     m_collection.pendingAdd() == m_collection.currentPointer();
    edits.typed = edits.newEntry || !(m_collection.shown() == m_collection.shownAsRead());
    edits.pointer = m_collection.currentPointer();
    edits.record = m_collection.shown();
    return edits;
}

void FormPanel::restoreFormEdits(const FormEdits &edits)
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
        m_main.commands().updateCommandState();
    } else {
        const std::vector<EntryRow> &rows = m_main.list().activeRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&edits](const EntryRow &row) {
            return row.pointer == edits.pointer;
        });
        if (found == rows.end())
            return; // the entry is no longer in the collection: nothing to put the edits on
        window().selectRow(kList, static_cast<std::int64_t>(found - rows.begin()) + 1);
        m_main.list().DISPLAYSELECTION();
        m_collection.putInForm(edits.record);
    }
    window().display();
    setRecordChanged(true);
}

void FormPanel::undo()
{
    const UndoList &steps = m_collection.undoList();
    if (steps.empty() || m_main.list().findTab() != 0 || !m_collection.isOpen())
        return;
    // Values typed into the shown entry are the newest change: they are taken back first.
    if (!leaveShownEntry(LeaveFor::Undo))
        return;
    const std::uint8_t action = steps.last().action;

    // The step taken back: the file, then the lists. One that fails has changed nothing and
    // stays, to be tried again.
    ListChanges changes;
    RecordPosition select = 0;
    const StepResult undone = m_collection.undoLast(m_main.list().shownList(), changes, select);
    if (!undone.done()) {
        MainWindow::CHECKERROR(undone.failedStep, undone.error);
        return;
    }
    if (action == UndoAction::Save || action == UndoAction::Delete)
        m_main.list().showListChanges(
            changes); // the entry's category and supplier may have come back
    else
        m_main.list().refreshList();
    if (action == UndoAction::Add || action == UndoAction::Save || action == UndoAction::Delete) {
        m_main.list().selectEntry(select);
        m_main.list().DISPLAYSELECTION();
    }

    // Undo stays offered while steps are left.
    m_main.commands().updateCommandState();
    window().focus(kList);
}

void FormPanel::showEmptyForm()
{
    m_collection.showNothing();
    m_main.list().setLetter(0);
    setRecordChanged(false);
    window().selectRow(kList, 0);
    window().display();
    m_main.picture().refreshThumbnail();
}

void FormPanel::markFoundText(const FindState &find)
{
    if (m_main.list().findTab() == 0)
        return;
    const std::string pattern =
        cp1252::fromQString(picture::trimBlanks(find.FINDSTRING)).value_or(std::string());
    if (pattern.empty())
        return;
    const TextSearch search(pattern, find.IGNORECASE != 0);
    for (Field field : kMarkedFields) {
        const FieldInfo &info = fieldInfo(field);
        if (info.type != FieldType::Text)
            continue; // numbers are not in the search image
        const std::size_t at = search.in(m_collection.shown().data() + info.offset, info.width);
        if (at == TextSearch::npos)
            continue;
        const QString name = fieldUseName(field);
        QWidget *control = window().control(name);
        QLineEdit *edit = qobject_cast<QLineEdit *>(control);
        if (auto *combo = qobject_cast<QComboBox *>(control))
            edit = combo->lineEdit();
        if (!edit)
            continue;
        window().focus(name);
        edit->setSelection(static_cast<int>(at), static_cast<int>(search.length()));
    }
}

void FormPanel::bindControls()
{
    gui::Window &w = window();
    for (const FormField &f : formFields()) {
        // What a field cannot take stays shown for the user to mend, and the collection
        // knows the form holds it, until the field shows MOV's value again.
        gui::Binding binding = gui::bindField(m_collection.formBuffer(), f.field);
        binding.refused = [this, field = f.field](const QString &typed) {
            m_collection.refuseTyping(field, typed);
        };
        binding.read = [this, field = f.field, read = std::move(binding.read)] {
            m_collection.typingShown(field);
            return read();
        };
        w.bind(fieldUseName(f.field), std::move(binding));
        w.bind(captionUseName(f.slot), gui::bindText(FC[f.slot - 1]));
    }
}

void FormPanel::FIELDCOMMA()
{
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        FC[slot - 1] =
            (m_main.captions().caption(slot) + QLatin1Char(':')).left(slot == 10 ? 16 : 10);
}

void FormPanel::notesPage()
{
    editOnPage(COMMENTWINDOW);
}

void FormPanel::systemPage()
{
    editOnPage(SONGSWINDOW);
}

void FormPanel::editOnPage(void (*page)(EntryRecord &MOV, QWidget *parent))
{
    if (m_collection.lists().allRows().empty()) {
        PRESSADD(&window());
        return;
    }
    page(m_collection.formBuffer(), &window());
    leaveShownEntry(LeaveFor::SameEntry);
}

} // namespace vantrel
