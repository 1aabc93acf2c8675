#pragma once

#include "data/services/FileChecks.h"
#include "data/services/StandardMessages.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <optional>

// The standard messages as boxes, and the checked open that ends the program on what it
// cannot repair: the one place where a standard message is shown and where one halts.
// Boxes go through platform().message() (standard error on the command line); a halt
// shows the "Halt" box and calls platform().halt(0).

namespace vantrel {

// Shows `message` and gives back what the catalogue says: the button pressed, or 0 for the
// messages that only inform. A message that halts gives 0 when halting returns (only the
// test double's halt does). An id outside the catalogue shows nothing and gives 0.
std::int32_t STANDARDWARNING(const StandardMessage &message);
// The same by number, with the caller's texts and `error`, where the message quotes one.
std::int32_t STANDARDWARNING(std::int32_t id, const StoreError &error,
                             const QString &T1 = QString(), const QString &T2 = QString());
// The same for a message that quotes no error (a question, a range or a request error).
std::int32_t STANDARDWARNING(std::int32_t id, const QString &T1 = QString(),
                             const QString &T2 = QString());

// The "Halt" box with `text`, then the end of the program with exit code 0.
void haltProgram(const QString &text);

// Carries out what an open calls for: message 2 asked (No ends the program, Yes rebuilds
// the keys and judges the open again), a message that ends the program shown and the
// program ended. True when the file is open; false only after a halt.
bool settleOpen(RecordFile &file, const OpenCheck &check, std::optional<int> create = std::nullopt,
                std::optional<int> openMode = std::nullopt);

// Opens `file` (open mode 22h unless given), recovering a stale lock, creating a missing
// file when `create` is 1, offering to rebuild a damaged key, and ending the program with a
// standard message for what it cannot repair. True when the file is open; false only after
// a halt, which does not return in the program itself.
bool CHECKOPEN(RecordFile &file, std::optional<int> create = std::nullopt,
               std::optional<int> openMode = std::nullopt);

// The repairs CHECKOPEN makes before it judges an open: a stale lock taken over; keys in
// need of a rebuild rebuilt after message 2 (No ends the program, a failed rebuild shows
// message 3 and ends it). What is left is the caller's to report: the main window reports
// it in its own box instead of halting.
struct OpenOutcome {
    int code = 0;        // of the last open, 0 once the file is open
    bool halted = false; // a message ended the program
};
OpenOutcome openWithRepairs(RecordFile &file, int openMode = kOpenReadWriteDenyWrite);

} // namespace vantrel
