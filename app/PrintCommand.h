#pragma once

#include <optional>

// A printout without windows:
//   vantrel --print NAME [--pages FROM-TO] --pdf OUT.pdf COLLECTION.vtl
// writes the pages of the named printout (its procedure name, e.g. JUSTVALUEREPORT) as a PDF,
// with the captions of the settings file. Needs no display.

namespace vantrel {

// Nothing when the arguments do not ask for a printout. Otherwise the exit status: 0 the PDF
// was written, 1 a wrong argument or a collection or PDF that could not be opened or written,
// 2 no entry passed the printout's filter (no PDF is written then).
std::optional<int> runPrintCommand(int argc, char **argv);

} // namespace vantrel
