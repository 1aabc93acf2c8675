#pragma once

#include "reports/ReportRun.h"

#include <functional>
#include <optional>

// What a report run calls for, shown: the standard message of each fault of its steps, and
// the collection's check settled (asked, repaired or the program ended) before it starts.

namespace vantrel::reports::gui {

// Shows the standard message of each fault of `step`, in order; gives back its answer.
bool shown(RunStep step);

// The start of a run as the user meets it: what the collection's check calls for is asked
// or shown here (data/gui/StandardMessageBoxes.h) and the run started again once the file
// is open. False when the run cannot start: the program has been ended.
bool startShown(ReportRun &run, ReportSession &session);

// reports::runWithoutWindows with its messages shown through the platform services, on
// standard error on the command line, and the collection's check settled as startShown
// settles it. Returns the run's outcome (GLOBALRESPONSE); the error of a record that could
// not be read goes to `readError` when given.
int runWithoutWindows(ReportSession &session, const ReportMember &member, int from, int to,
                      PageSink &sink,
                      const std::function<void(const Page &, bool)> &pageObserver = {},
                      std::optional<StoreError> *readError = nullptr,
                      const CellOptions &cells = {});

} // namespace vantrel::reports::gui
