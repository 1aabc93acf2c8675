#pragma once

// An open collection driven as the main window drives it: its Add, Save, Delete and Undo
// commands, each through the collection's own operation, and the row selection that shows an
// entry in the form. Tests that go through these steps fail when the collection's work on
// the file goes wrong, not only when a copy of it would. The form's buffer is set here and
// nowhere else, so a change in how the collection shows an entry is one change here.
// No display and no test framework needed: the crash harness uses these too.

#include "data/session/Collection.h"

#include <QString>

#include <string_view>

namespace vantrel::testing {

// The file at `path` opened for writing and read into the lists, as opening a collection does.
[[nodiscard]] LoadResult openCollection(Collection &c, const QString &path,
                                        ListKey order = ListKey::TitleKey);

// The entry at `position` shown in the form, as selecting its row in ALLQUEUE shows it. False
// when no row names it or its record cannot be read.
[[nodiscard]] bool showEntry(Collection &c, RecordPosition position);
// No entry shown: a blank form.
void showNothing(Collection &c);
// Text typed into a field of the shown entry.
void typeText(Collection &c, Field field, std::string_view text);

// Add: a blank entry on file as the pending add, shown in the form; undoing it returns to the
// entry shown before.
[[nodiscard]] StepResult addEntry(Collection &c);
// Save: the shown version marked deleted and the form's added as the live one.
[[nodiscard]] StepResult saveEntry(Collection &c);
// Delete: the shown entry marked deleted.
[[nodiscard]] StepResult deleteEntry(Collection &c);
// Undo: the newest step taken back, and the entry it restores shown.
[[nodiscard]] StepResult undoLast(Collection &c);

} // namespace vantrel::testing
