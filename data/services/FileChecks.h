#pragma once

#include "data/services/StandardMessages.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <optional>

// The checked opening of a data file (CHECKOPEN) as a policy: what is repaired without
// asking (a stale lock), what needs the user's leave (keys to rebuild, message 2), what is
// created (a missing file, when the caller allows it) and which failures end the program,
// each with the standard message it calls for. Nothing here shows a box or halts: the
// windows do (data/gui/StandardMessageBoxes.h), as the results below tell them.

namespace vantrel {

// Opens `file`, and when it is locked takes over a lock left by a program that is gone, or
// that cannot be checked and is older than 10 s ("Recover=10"), and opens it again. Gives
// the code of the last open.
[[nodiscard]] int openRecoveringLock(RecordFile &file, int openMode = kOpenReadWriteDenyWrite);

// Message 2, the question whether the keys of `file` are to be rebuilt.
StandardMessage keyRebuildQuestion(const RecordFile &file);

// After a Yes to message 2: the keys rebuilt and the file opened again. `code` is that
// open's (0 also when the file was open already); `failure` message 3, which ends the
// program, when the rebuild failed.
struct KeyRebuild {
    int code = 0;
    std::optional<StandardMessage> failure;
};
[[nodiscard]] KeyRebuild rebuildKeysAndReopen(RecordFile &file,
                                              int openMode = kOpenReadWriteDenyWrite);

// What an open of a data file calls for.
enum class OpenVerdict {
    Opened,          // the file is open
    KeysNeedRebuild, // ask `message` (2); on Yes, rebuildKeysAndOpen
    EndsProgram,     // show `message`; the program ends
};

struct [[nodiscard]] OpenCheck {
    OpenVerdict verdict = OpenVerdict::Opened;
    StandardMessage message;
    // The "Halt" box after a message that does not end the program itself ("Disk Error"
    // after message 30); empty when the message's own halt ends it.
    QString haltAfter;

    bool opened() const { return verdict == OpenVerdict::Opened; }
};

// CHECKOPEN up to the first thing it would ask or show: the lock recovered, a missing file
// created when `create` is 1 (message 4 when `create` is given as anything else), open
// mode 22h unless given. An open file counts as opened.
OpenCheck checkOpen(RecordFile &file, std::optional<int> create = std::nullopt,
                    std::optional<int> openMode = std::nullopt);

// The rest of CHECKOPEN after a Yes to message 2: the keys rebuilt, the file opened again
// and that open judged as checkOpen judges one.
OpenCheck rebuildKeysAndOpen(RecordFile &file, std::optional<int> create = std::nullopt,
                             std::optional<int> openMode = std::nullopt);

// How CHECKOPEN judges the code of an open that needs no rebuild: opened (0 or 52), a
// missing file created or refused by `create`, or the message that ends the program.
OpenCheck judgeOpen(RecordFile &file, int code, std::optional<int> create,
                    int openMode = kOpenReadWriteDenyWrite);

} // namespace vantrel
