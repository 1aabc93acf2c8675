/*
 * Puts messages around a report run: faults become standard warnings, and a collection that did
 * not open is settled once, after which the start or the whole run is repeated once.
 */
#include "reports/gui/RunMessages.h"

#include "data/gui/StandardMessageBoxes.h"

namespace vantrel::reports::gui {

namespace {

// The open a run's check makes: creation allowed, the default open mode.
constexpr int kCreateMissing = 1;

void show(const std::vector<RunFault> &faults)
{
    for (const RunFault &fault : faults)
        STANDARDWARNING(fault.message);
}

} // namespace

bool shown(RunStep step)
{
    show(step.faults);
    return step.answer;
}

bool startShown(ReportRun &run, ReportSession &session)
{
    const OpenCheck check = run.start();
    if (check.opened())
        return true;
    // The second start happens only when settleOpen returns true, and a second failed check is not
    // settled again.
    return settleOpen(session.KESTRUM, check, kCreateMissing) && run.start().opened();
}

int runWithoutWindows(ReportSession &session, const ReportMember &member, int from, int to,
                      PageSink &sink, const std::function<void(const Page &, bool)> &pageObserver,
                      std::optional<StoreError> *readError, const CellOptions &cells)
{
    RunResult result =
        reports::runWithoutWindows(session, member, from, to, sink, pageObserver, cells);
    // The repeated run replaces the whole result, so the first run's faults are not shown.
    if (!result.collection.opened() &&
        settleOpen(session.KESTRUM, result.collection, kCreateMissing))
        result = reports::runWithoutWindows(session, member, from, to, sink, pageObserver, cells);
    show(result.faults);
    // Overwrites whatever the caller's variable held before.
    if (readError)
        *readError = result.readError;
    return result.response;
}

} // namespace vantrel::reports::gui
