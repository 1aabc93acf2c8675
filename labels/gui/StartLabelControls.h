#pragma once

// Use names of the start-label dialog's controls (their objectName), written once so that
// the compiler checks every use of them.

namespace vantrel::startlabel {

inline constexpr char Cells[] = "?CELLS";
inline constexpr char Start[] = "?START";
inline constexpr char CellGrid[] = "?CELLGRID";
inline constexpr char CellGridCells[] = "?CELLGRID:CELLS"; // the grid's drawn cells
inline constexpr char Outlines[] = "?OUTLINES";
inline constexpr char Offset[] = "?OFFSET";
inline constexpr char OffsetX[] = "?OFFSETX";
inline constexpr char OffsetY[] = "?OFFSETY";
inline constexpr char Ok[] = "?OK";
inline constexpr char Cancel[] = "?CANCEL";

} // namespace vantrel::startlabel
