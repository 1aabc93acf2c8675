#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Asks what to search the collection for. The answer is kept in two globals for
// the whole run, so the dialog opens on the previous search.

namespace vantrel {

inline constexpr int kFindStringWidth = 30; // characters FINDSTRING holds
inline constexpr int kFindEntryLength = 20; // characters that can be typed

// The text to search for, blank-padded to kFindStringWidth; all blanks: no search.
extern QString FINDSTRING;
// 1 when the search ignores upper and lower case.
extern std::uint8_t IGNORECASE;

struct FindRequest {
    QString text;            // FINDSTRING without its trailing blanks
    bool ignoreCase = false; // IGNORECASE
    bool isBlank() const { return text.isEmpty(); }
};

// The pair as it stands now.
FindRequest currentFindRequest();

// Use names of the dialog's controls.
inline constexpr const char *kFindStringControl = "?FINDSTRING";
inline constexpr const char *kIgnoreCaseControl = "?IGNORECASE";

// Shows the dialog on the current FINDSTRING and IGNORECASE and leaves the answer
// in them: OK keeps what was entered, Cancel (or Escape) blanks FINDSTRING, the
// close box keeps what the controls had committed. Returns the pair; a blank text
// means there is nothing to search for.
FindRequest GETFINDSTRING(QWidget *parent = nullptr);

} // namespace vantrel
