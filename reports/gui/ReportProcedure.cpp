#include "reports/gui/ReportProcedure.h"

#include "platform/gui/Window.h"
#include "reports/gui/PrintPages.h"
#include "reports/gui/RunMessages.h"

#include <chrono>

namespace vantrel::reports::gui {

namespace {

using namespace vantrel::gui;

const QString kThermometer = QStringLiteral("?PROGRESS:THERMOMETER");
const QString kPercentText = QStringLiteral("?PROGRESS:PCTTEXT");
const QString kCancel = QStringLiteral("?PROGRESS:CANCEL");

// How long a tick prints before the window serves its clicks and repaints again: about a
// frame, so Cancel and the bar answer at once while the run loses next to no time to them.
constexpr std::chrono::milliseconds kTickBudget{16};

WindowSpec progressLayout()
{
    WindowSpec layout;
    layout.label = QStringLiteral("PROGRESS");
    layout.caption = QStringLiteral("Generating Report");
    layout.width = 142;
    layout.height = 59;
    layout.systemMenu = false;
    layout.controls = {
        Control::progress(kThermometer, 15, 15, 111, 12).range(0, 100),
        Control::text(QStringLiteral("?PROGRESS:USERSTRING"), 0, 3, 141, 10, {})
            .aligned(Align::Center),
        Control::text(kPercentText, 0, 30, 141, 10, QStringLiteral("0% Completed"))
            .aligned(Align::Center),
        Control::button(kCancel, 45, 42, 50, 15, QStringLiteral("Cancel")),
    };
    return layout;
}

} // namespace

void runReport(ReportSession &session, const ReportMember &member, QWidget *parent,
               const ReportOutput &output)
{
    ReportRun run(session, member);
    if (!startShown(run, session))
        return;

    Window progress(progressLayout(), parent);
    progress.bind(kThermometer, bindReadOnly([&run] { return QString::number(run.THERMOMETER); }));
    run.setProgressShown([&progress](int percent) {
        progress.display(kThermometer);
        progress.setText(kPercentText, percentText(percent));
    });
    bool opened = false;
    progress.setProcedure([&](const Event &event) {
        switch (event.kind) {
        case EventKind::OpenWindow:
            if (opened)
                return;
            opened = true;
            if (!shown(run.firstEvent())) {
                progress.post(EventKind::CloseWindow);
                return;
            }
            if (output.beforePageRange && !output.beforePageRange(run, &progress)) {
                run.cancel();
                progress.post(EventKind::CloseWindow);
                return;
            }
            PRINTPAGES(session, &progress);
            if (!run.beginPrinting()) {
                progress.post(EventKind::CloseWindow);
                return;
            }
            // The entries are printed tick by tick, each tick as soon as the window has
            // served what waited; no tick comes while a question is open.
            progress.setIdleTimer();
            return;
        case EventKind::Timer: {
            // Batch after batch until the run ends, a batch has something to tell, or the
            // budget is used.
            const auto started = std::chrono::steady_clock::now();
            RunStep step = run.tick();
            while (!step && step.faults.empty() &&
                   std::chrono::steady_clock::now() - started < kTickBudget)
                step = run.tick();
            if (step)
                progress.setTimer(0); // a message about the end is read without ticks
            if (shown(std::move(step)))
                progress.post(EventKind::CloseWindow);
            return;
        }
        case EventKind::Accepted:
            if (event.control == kCancel) {
                run.cancel();
                progress.post(EventKind::CloseWindow);
            }
            return;
        case EventKind::CloseWindow:
            // Escape or the window manager: as Cancel, unless the run has already ended.
            if (!run.isStopped())
                run.cancel();
            return;
        default:
            return;
        }
    });
    progress.setText(QStringLiteral("?PROGRESS:USERSTRING"), QString());
    progress.display(kThermometer);
    progress.run();

    if (run.finish()) {
        const bool print = output.preview && output.preview(run.pages(), parent);
        session.GLOBALRESPONSE = print ? 1 : 2;
        if (print && output.print)
            output.print(run.pages(), parent);
    }
    run.end();
}

} // namespace vantrel::reports::gui
