#pragma once

// Use names of the controls of the notes and system-requirements pages (their objectName),
// written once so that the compiler checks every use of them. Each page's text box is named
// after the field it edits.

namespace vantrel::notespages {

inline constexpr char TitleKey[] = "?MOV:TITLEKEY"; // the entry's title above the page
inline constexpr char Contents[] = "?MOV:CONTENTS"; // the notes page's text
inline constexpr char Songs[] = "?MOV:SONGS";       // the system requirements page's text
inline constexpr char Ok[] = "?OK";

} // namespace vantrel::notespages
