#pragma once

#include "platform/services/PlatformServices.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <optional>

// The catalogue of the 38 numbered standard messages: for each, its box (caption, text,
// icon, buttons) and what an answer means, among them the messages that end the program
// and the text of the "Halt" box that follows them. Nothing here shows a box: the layers
// below the windows hand a StandardMessage up in their results, and the windows show it
// (data/gui/StandardMessageBoxes.h).

namespace vantrel {

// A standard message as a caller asks for it: its number (1 to 38), the caller's two
// texts and the error it quotes, the result of the store step that failed.
struct StandardMessage {
    std::int32_t id = 0;
    StoreError error;
    QString T1;
    QString T2;
};

// What the answer to a standard message is, and what follows it.
enum class MessageOutcome {
    ButtonPressed, // the button pressed is the answer
    Inform,        // the answer is 0, whatever was pressed
    Halt,          // the "Halt" box follows, then the end of the program
    HaltUnlessYes, // Yes is the answer; any other button halts
};

// A standard message made up: the box to show, what its answer means, and the text of
// the "Halt" box for the messages that end the program.
struct StandardBox {
    MessageRequest box;
    MessageOutcome outcome = MessageOutcome::ButtonPressed;
    QString haltText;
};

// The box of `message`, its texts used without their trailing blanks and its error as
// standardErrorText gives it; nothing for an id outside the catalogue.
std::optional<StandardBox> standardBox(const StandardMessage &message);

// The box that comes before the end of the program: caption "Halt", the stop icon, `text`.
MessageRequest haltBox(const QString &text);

// The error part of the standard messages: the error's text and code, "File Not Found (2)";
// for a file-system error (90) its own text and code. At most 150 characters.
QString standardErrorText(const StoreError &error);

} // namespace vantrel
