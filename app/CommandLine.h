#pragma once

#include <optional>

// The conversions without windows, for scripts and for many files at once:
//   vantrel [--replace] --to-csv FILE.vtl...  |  --from-csv FILE.csv...  |  --help
// They need no display. Without any of these options the program starts its window.

namespace vantrel {

// The exit status when the arguments hold options of the command line (0 when every
// conversion succeeded, 1 otherwise); nothing when the window is to start.
std::optional<int> runCommandLine(int argc, char **argv);

} // namespace vantrel
