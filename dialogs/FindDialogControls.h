#pragma once

// Use names of the find dialog's controls (their objectName), written once so that the
// compiler checks every use of them.

namespace vantrel::finddialog {

inline constexpr char FindString[] = "?FINDSTRING";
inline constexpr char IgnoreCase[] = "?IGNORECASE";
inline constexpr char Ok[] = "?OK";
inline constexpr char Cancel[] = "?CANCEL";

} // namespace vantrel::finddialog
