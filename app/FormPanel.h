#pragma once

#include "data/record/EntryRecord.h"
#include "data/session/Collection.h"
#include "dialogs/FindDialog.h"
#include "platform/gui/Window.h"

#include <array>
#include <cstdint>

// The right of the main window: the entry form, its controls bound to the collection's
// record buffer and labelled with the captions, and what the user does with the shown entry:
// add, duplicate, save as a new version, delete, undo, the notes pages. A save never
// overwrites an entry: the collection rewrites the shown version marked deleted and adds the
// edited one in one transaction, and a save that fails part way is taken back whole, the
// form keeping the edits.

namespace vantrel {

class MainWindow;

class FormPanel {
public:
    explicit FormPanel(MainWindow &main);

    // Editing has started on the shown entry (RECORDCHANGED): a row change writes a version.
    bool recordChanged() const { return m_recordChanged; }
    void setRecordChanged(bool changed); // and Save offered accordingly
    // The pending add came by Duplicate: the menu goes on offering New and Duplicate.
    bool pendingCopy() const { return m_pendingCopy; }

    void bindControls(); // the form's controls on MOV and FC
    void FIELDCOMMA();   // the form's captions from the field names
    void showCaptions(); // the captions shown again; the fields keep what is typed

    // Commands.
    void addEntry();
    void duplicateEntry();
    void saveEntry();
    void deleteEntry();
    void undo();
    void notesPage();
    void systemPage();
    void startEditing(); // a form control got the focus
    // Before the run ends: asks whether to save a changed entry. False: keep running.
    bool confirmUnsavedEntry();

    // Before a command leaves the shown entry: the collection's answer for `why` carried out
    // (a new entry with a title and typed edits saved, one holding nothing typed gone, typed
    // values kept or taken back). False when the command stops there: the save failed or was
    // refused (said why; the form keeps the edits and the view stays), or the answer was all
    // the command had to do.
    bool leaveShownEntry(LeaveFor why = LeaveFor::OtherEntry);
    // A field refused what was typed: it says what it takes, once for one user action.
    void noticeRefusedTyping();
    void DELETEPENDINGADD();
    void showEmptyForm(); // nothing to show: a blank, unchanged form
    // The found text marked in the shown entry's fields (the find results are shown).
    void markFoundText(const FindState &find);

    // What the form holds across the reload after a printout.
    struct FormEdits {
        bool typed = false;    // edits not saved, or a new entry
        bool newEntry = false; // the pending add
        RecordPosition pointer = 0;
        EntryRecord record;
    };
    FormEdits formEdits() const;
    void restoreFormEdits(const FormEdits &edits);

private:
    gui::Window &window() const;
    void tellRefusedTyping();
    // A page of the shown entry (notes, system requirements) edits it; then it is saved.
    void editOnPage(void (*page)(EntryRecord &MOV, QWidget *parent));
    void addOrDuplicate(bool duplicate);
    bool ADDRECORD(UndoStep returnTo); // false when the new record could not be added
    bool SAVERECORD();     // false when the save was taken back: the form keeps the edits
    bool saveShownEntry(); // Save: a new entry without a title goes, anything else is saved
    // A new entry without a title goes: its record and row, and the entry shown before the
    // add comes back.
    void discardPendingAdd();
    // After a pending add was discarded: the entry shown before the add again, so the form
    // never shows a record that is no longer in the file.
    void showEntryBeforeAdd(const UndoStep *addStep);
    // A save that did not happen: the view goes back to the entry shown, the form keeps the
    // edits.
    void stayOnShownEntry(RecordPosition pointer);
    UndoStep undoStepHere(std::uint8_t action) const; // with the key of the entry shown

    MainWindow &m_main;
    Collection &m_collection;
    std::array<QString, 18> FC; // FC1 .. FC18: the form's captions
    bool m_recordChanged = false;
    bool m_pendingCopy = false;
    bool m_refusalNoticeDue = false; // a field's refusal is to be told once the action ends
};

} // namespace vantrel
