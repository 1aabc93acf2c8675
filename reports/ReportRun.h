#pragma once

#include "data/record/CollectionKeys.h"
#include "data/services/FieldCaptions.h"
#include "data/services/FileChecks.h"
#include "data/services/StandardMessages.h"
#include "platform/store/RecordStore.h"
#include "reports/ReportComposer.h"
#include "reports/ReportLayout.h"
#include "reports/StoredPages.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The report run every printout goes through: the collection read in one key's order through
// a filtered view, the member's bands printed for each entry that passes, in batches of 25
// entries, the pages within the chosen range kept for the preview. The run
// reads through a file declaration and a record of its own: the window's buffer, and whatever
// is typed into it, stays as it is.
//
// A driver (the progress window, or the command line without windows) calls, in order:
//   start()             when the run begins (the file's use taken); not opened: settle what
//                       the collection's open calls for and start again, or give up
//   firstEvent()        when the progress window has opened; false: nothing passes, close
//   beginPrinting()     after PRINTPAGES has answered; false: cancelled, close
//   tick()              on every timer tick; true: the last entry is printed, close
//   cancel()            when Cancel is pressed; close
//   finish()            after the progress window's loop; true: show the kept pages
//   end()               after the preview (and the printing): the run is over
// The run shows nothing itself: what goes wrong on the way comes back in the steps' results
// with the standard message it calls for, for the driver to show.

namespace vantrel::reports {

// What report runs share with the main window, which holds it for the whole program: the
// collection, the captions the reports print, the request and response codes, the file's use
// count and the page range dialog's answer.
struct ReportSession {
    ReportSession(RecordFile &collection, const FieldCaptions &fieldCaptions)
        : KESTRUM(collection), captions(fieldCaptions)
    {}

    RecordFile &KESTRUM;
    const FieldCaptions &captions;
    std::int32_t KESTRUM_USED = 0; // KESTRUM::USED: uses held by report runs
    std::int32_t GLOBALREQUEST = 0;
    std::int32_t GLOBALRESPONSE = 0; // 1 completed (printed or previewed), 2 cancelled or none
    std::uint8_t PRINTOK = 0;
    std::int32_t PRINTPROPFROM = -1;
    std::int32_t PRINTPROPTO = -1;
    // Tests: sees the file a run reads through once it is open (to make its reads fail).
    std::function<void(RecordFile &)> cursorOpened;
};

// What a printout gives the run: its layout, the key and filter of its view, the bands printed
// for each entry and the band printed after the last one.
struct ReportMember {
    QString procedure; // "JUSTVALUEREPORT"
    std::optional<KeyId> key;
    QString filter;
    ReportLayout layout;
    std::vector<QString> perEntryBands{QStringLiteral("detail")};
    QString afterLastBand;                               // empty: none
    QString fetchErrorLabel = QStringLiteral("Kestrum"); // message 35's file label
    std::vector<std::pair<QString, QString>> bindings;   // names the filter may use besides fields
};

// What went wrong in a step of the run, and the standard message it calls for. The run goes
// on past each: a view it cannot filter or open reads what it can (message 36), a record it
// cannot read ends the entries there (message 35), a cursor that does not open ends the run
// with nothing found (message 36).
struct RunFault {
    enum class Step { CursorOpen, ViewFilter, ViewOpen, RecordRead };
    Step step;
    StandardMessage message;
};

// What a step of the run answers (the yes or no that the list above gives each step) and
// the faults met on the way, in the order they came.
struct [[nodiscard]] RunStep {
    bool answer = false;
    std::vector<RunFault> faults;

    explicit operator bool() const { return answer; }
};

// The member of that procedure name (any case) among `members`; nullptr when none has it.
const ReportMember *findMember(const std::vector<ReportMember> &members, const QString &procedure);

// "  4% Completed": the percent right-aligned in three places.
QString percentText(int percent);

class ReportRun {
public:
    static constexpr std::int32_t RECORDSTOPROCESS = 500;
    static constexpr std::int32_t RECORDSPERCYCLE = 25;

    // The pages kept go to `sink` when one is given, else into pages() for the preview.
    ReportRun(ReportSession &session, const ReportMember &member, PageSink *sink = nullptr);
    ~ReportRun(); // a run left half-way still gives the file's use back
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // The start of a run: the collection checked (CHECKOPEN's policy, when no run holds it
    // yet) and its use taken. Not opened: the run has not started and holds nothing; once the
    // driver has settled what the check calls for, start() may be called again.
    [[nodiscard]] OpenCheck start();
    RunStep firstEvent();
    bool beginPrinting();
    // Prints a batch of RECORDSPERCYCLE entries. Every entry is printed once and in order,
    // however many batches a driver runs in one of its ticks.
    RunStep tick();
    void cancel();
    bool finish();
    void end();

    // Labels and cards: where the first entry goes and whether cells are outlined; given
    // before beginPrinting().
    void setCellOptions(const CellOptions &options) { m_cellOptions = options; }

    // Called whenever PERCENTPROGRESS reaches the bar (the window shows it).
    void setProgressShown(std::function<void(int percent)> shown)
    {
        m_progressShown = std::move(shown);
    }
    // Sees every page made (tests): its model and whether it was kept.
    void setPageObserver(std::function<void(const Page &, bool kept)> observer);

    const StoredPages &pages() const { return m_pages; }
    const ReportComposer *composer() const { return m_composer.get(); }
    bool isOver() const { return m_over; }
    // Cancelled, finished, or found nothing: no more entries are printed.
    bool isStopped() const { return m_stopped; }
    // The error of a record the view could not read (the run went on as if the view had
    // ended there, and the step's faults called for message 35); nothing when every record
    // read.
    const std::optional<StoreError> &readError() const { return m_readError; }

    // The run's state, under its own names.
    std::int32_t LOCALRESPONSE = 0;
    std::int32_t RECORDSPROCESSED = 0;
    std::uint8_t PERCENTPROGRESS = 0;
    std::uint8_t THERMOMETER = 0; // PROGRESS:THERMOMETER
    std::uint8_t RECORDSTATUS = 0;
    std::int32_t FILESOPENED = 0;

private:
    void GETNEXTRECORD();
    void VALIDATERECORD();
    void PROCEDURERETURN();
    void printEntry();
    RunStep answer(bool value);

    ReportSession &m_session;
    const ReportMember &m_member;
    EntryRecord m_record; // the entry at hand
    RecordFile m_cursor{m_record};
    FilteredView m_view{m_cursor};
    StoredPages m_pages; // PRINTPREVIEWQUEUE
    StoredPagesSink m_storedSink{m_pages};
    PageSink *m_sink;
    std::unique_ptr<ReportComposer> m_composer;
    std::function<void(int)> m_progressShown;
    std::function<void(const Page &, bool)> m_pageObserver;
    CellOptions m_cellOptions;
    bool m_printing = false;
    bool m_stopped = false;
    bool m_over = false;
    bool m_quickScan = false;
    std::optional<StoreError> m_readError;
    std::vector<RunFault> m_faults; // of the step at hand
};

// What a whole run without windows gives back.
struct RunResult {
    // The run's outcome (GLOBALRESPONSE): 1 when the pages were made, 2 when nothing passed
    // the filter or the file could not be used.
    int response = 2;
    // The collection's check: not opened, the run did not start, and this says what the open
    // calls for.
    OpenCheck collection;
    // Every fault of the run, in order, each with the message it calls for.
    std::vector<RunFault> faults;
    // The error of a record that could not be read: the pages then lack it and every entry
    // after it. Nothing when every record read.
    std::optional<StoreError> readError;
};

// A whole run without windows (the command line, tests): the range is given instead of
// asked, nothing is previewed, the kept pages go to `sink`, nothing is shown. `cells`:
// where a sheet of labels starts and whether its cells are outlined.
RunResult runWithoutWindows(ReportSession &session, const ReportMember &member, int from, int to,
                            PageSink &sink,
                            const std::function<void(const Page &, bool)> &pageObserver = {},
                            const CellOptions &cells = {});

} // namespace vantrel::reports
