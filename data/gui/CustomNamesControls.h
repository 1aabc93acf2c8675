#pragma once

// Use names of the field-names dialog's controls (their objectName), written once so that
// the compiler checks every use of them. The per-slot controls are a prefix and the slot's
// number ("?FIELD1" ... "?FIELD18"); the headings of the second column add a suffix.

namespace vantrel::customnames {

inline constexpr char Heading[] = "?HEADING";
inline constexpr char DefaultHeading[] = "?DEFAULTHEADING";
inline constexpr char CustomHeading[] = "?CUSTOMHEADING";
inline constexpr char FieldPrefix[] = "?FIELD"; // the entry of a slot's caption
inline constexpr char DefaultPrefix[] = "?DEF"; // the text of a slot's default caption
inline constexpr char CancelButton[] = "?CANCELBUTTON";
inline constexpr char ResetButton[] = "?BUTTON3";
inline constexpr char OkButton[] = "?OKBUTTON";

} // namespace vantrel::customnames
