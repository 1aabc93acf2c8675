#pragma once

// Use names of the spreadsheet import window's controls (their objectName), written once so
// that the compiler checks every use of them. A column's drop-down is the prefix and the
// column's number ("?COLUMN1", ...).

namespace vantrel::spreadsheet {

inline constexpr char HeadingRow[] = "?HEADINGROW";
inline constexpr char Preview[] = "?PREVIEW";
inline constexpr char ColumnPrefix[] = "?COLUMN";
inline constexpr char DateOrder[] = "?DATEORDER";
inline constexpr char DateQuestion[] = "?DATEQUESTION";
inline constexpr char OkButton[] = "?OKBUTTON";
inline constexpr char CancelButton[] = "?CANCELBUTTON";

} // namespace vantrel::spreadsheet
