#pragma once

#include <optional>

// Spreadsheets without windows:
//   vantrel [--replace] --to-spreadsheet FILE.vtl [--out OUT.csv]
//   vantrel [--replace] [--encoding ENC] [--date-order mdy|dmy] [--skip-unreadable]
//           --from-spreadsheet IN.csv [--map "Title=1,Supplier=3"] [--out OUT.VTL]
// The captions are those of the settings file. Needs no display.

namespace vantrel {

// Nothing when the arguments do not ask for a spreadsheet. Otherwise the exit status: 0 the
// file was written, 1 it was not (the reason, and every value that could not be read, on
// standard error).
std::optional<int> runSpreadsheetCommand(int argc, char **argv);

} // namespace vantrel
