#pragma once

#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <optional>

// The numbered standard messages and the checked opening of a data file, shared
// by the reports and the labels. Boxes go through platform().message(); the
// messages that end the program show a "Halt" box and call platform().halt(0).

namespace vantrel {

// Shows standard message `id` (1 to 38) with the caller's texts and `error`, the result
// of the call that failed, where the message quotes one; gives back what the catalogue
// says: the button pressed, or 0 for the messages that only inform. A message that halts
// gives 0 when halting returns (only the test double's halt does). Any other id shows
// nothing and gives 0.
std::int32_t STANDARDWARNING(std::int32_t id, const StoreError &error,
                             const QString &T1 = QString(), const QString &T2 = QString());
// The same for a message that quotes no error (a question, a range or a request error).
std::int32_t STANDARDWARNING(std::int32_t id, const QString &T1 = QString(),
                             const QString &T2 = QString());

// The "Halt" box with `text`, then the end of the program with exit code 0.
void haltProgram(const QString &text);

// The error part of the standard messages: the error's text and code, "File Not Found (2)";
// for a file-system error (90) its own text and code. At most 150 characters.
QString standardErrorText(const StoreError &error);

// Opens `file` (open mode 22h unless given), recovering a stale lock, creating a
// missing file when `create` is 1, offering to rebuild a damaged key, and ending the
// program with a standard message for what it cannot repair. True when the file is
// open; false only after a halt, which does not return in the program itself.
bool CHECKOPEN(RecordFile &file, std::optional<int> create = std::nullopt,
               std::optional<int> openMode = std::nullopt);

// The repairs CHECKOPEN makes before it judges an open: a lock left by a program that
// is gone, or that cannot be checked and is older than 10 s, is taken over
// ("Recover=10"); keys in need of a rebuild are rebuilt after message 2 (No ends the
// program, a failed rebuild shows message 3 and ends it). What is left is the
// caller's to report: the main window reports it in its own box instead of halting.
struct OpenOutcome {
    int code = 0;        // of the last open, 0 once the file is open
    bool halted = false; // a message ended the program
};
OpenOutcome openWithRepairs(RecordFile &file, int openMode = kOpenReadWriteDenyWrite);

// The creation steps of CHECKOPEN: create the file empty with its keys, then open it.
// Halts with message 4 or 5 when either step fails.
bool CREATEFILE(RecordFile &file, int openMode = kOpenReadWriteDenyWrite);

} // namespace vantrel
