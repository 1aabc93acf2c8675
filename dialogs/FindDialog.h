#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Asks what to search the collection for. The answer stays in the caller's FindState,
// so the dialog opens on the previous search.

namespace vantrel {

inline constexpr int kFindStringWidth = 30; // characters FINDSTRING holds
inline constexpr int kFindEntryLength = 20; // characters that can be typed

struct FindRequest {
    QString text;            // FINDSTRING without its trailing blanks
    bool ignoreCase = false; // IGNORECASE
    bool isBlank() const { return text.isEmpty(); }
};

// The last search, kept by whoever runs searches for as long as it lives.
struct FindState {
    // The text to search for, blank-padded to kFindStringWidth; all blanks: no search.
    QString FINDSTRING = QString(kFindStringWidth, QLatin1Char(' '));
    // 1 when the search ignores upper and lower case.
    std::uint8_t IGNORECASE = 0;

    FindRequest request() const; // the pair as it stands now
};

// Shows the dialog on `state` and leaves the answer in it: OK keeps what was entered, Cancel (or
// Escape) blanks FINDSTRING, the close box keeps what the controls had committed. Returns the pair;
// a blank text means there is nothing to search for.
FindRequest GETFINDSTRING(FindState &state, QWidget *parent = nullptr);

} // namespace vantrel
