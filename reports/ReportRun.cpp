/*
 * Drives one report from opening the collection to giving it back, one step per call, so that a
 * window's timer or a plain loop can pace it. Reading stays one entry ahead of printing:
 * firstEvent() fetches the first entry, and each round of tick() prints the entry at hand and
 * fetches the next. LOCALRESPONSE carries the state between steps: a fetch sets it to 1 or 2, the
 * end of the entries in tick() makes it 1 for completed, and a cancel makes it 2. end() passes it
 * to the session and releases what the earlier steps took.
 */
#include "reports/ReportRun.h"

#include "data/services/FileChecks.h"

namespace vantrel::reports {

const ReportMember *findMember(const std::vector<ReportMember> &members, const QString &procedure)
{
    for (const ReportMember &member : members)
        if (member.procedure.compare(procedure, Qt::CaseInsensitive) == 0)
            return &member;
    return nullptr;
}

QString percentText(int percent)
{
    return QStringLiteral("%1% Completed").arg(percent, 3);
}

// Session and member are held by reference and must outlive the run.
ReportRun::ReportRun(ReportSession &session, const ReportMember &member, PageSink *sink)
    : m_session(session), m_member(member),
      m_pages(QSizeF(member.layout.paperWidth, member.layout.paperHeight)),
      m_sink(sink ? sink : &m_storedSink)
{}

ReportRun::~ReportRun()
{
    end();
}

void ReportRun::setPageObserver(std::function<void(const Page &, bool)> observer)
{
    m_pageObserver = std::move(observer);
    if (m_composer)
        m_composer->setPageObserver(m_pageObserver);
}

OpenCheck ReportRun::start()
{
    LOCALRESPONSE = 2;
    m_session.GLOBALREQUEST = 0;
    m_session.GLOBALRESPONSE = 0;
    m_pages.clear();
    m_stopped = false;
    if (m_session.KESTRUM_USED == 0) {
        OpenCheck opened = checkOpen(m_session.KESTRUM, 1);
        if (!opened.opened()) {
            // Nothing is held: the run stays stopped until it starts again, or its end.
            m_stopped = true;
            return opened;
        }
    }
    // The use taken here goes with FILESOPENED = 1, which tells PROCEDURERETURN() to give back
    // exactly one. A failed open has returned above without touching either.
    ++m_session.KESTRUM_USED;
    FILESOPENED = 1;
    // The fields are known to the filter by their names; the member adds names of its own.
    for (const auto &[name, value] : m_member.bindings)
        m_view.bind(name, value);
    RECORDSPROCESSED = 0;
    PERCENTPROGRESS = 0;
    THERMOMETER = 0;
    // Remembered only when the store accepted it, so that finish() or end(), whichever comes
    // first, switches it off once.
    m_quickScan =
        m_session.KESTRUM.sendDriverOption(QStringLiteral("QUICKSCAN=on")) == StoreCode::NoError;
    return {};
}

RunStep ReportRun::answer(bool value)
{
    RunStep step{value, std::move(m_faults)};
    // Each step hands over its own faults; the emptied list keeps the next step from reporting
    // them again.
    m_faults.clear();
    return step;
}

RunStep ReportRun::firstEvent()
{
    const auto viewOpenError = [this](RunFault::Step step, const StoreError &error) {
        m_faults.push_back({step, {36, error, {}, {}}});
    };
    // The collection read again, read-only, beside the window's use of it.
    m_cursor.setPath(m_session.KESTRUM.path());
    if (m_cursor.open(kOpenReadOnlyDenyNone) != StoreCode::NoError) {
        viewOpenError(RunFault::Step::CursorOpen, m_cursor.error());
        LOCALRESPONSE = 2;
        m_stopped = true;
        return answer(false);
    }
    if (m_session.cursorOpened)
        m_session.cursorOpened(m_cursor);
    m_view.setKey(m_member.key);
    if (m_view.setFilter(m_member.filter) != 0)
        viewOpenError(RunFault::Step::ViewFilter, m_view.error());
    if (m_view.open() != 0)
        viewOpenError(RunFault::Step::ViewOpen, m_view.error());
    // The first fetch decides whether there is a report: without an entry no composer is made, and
    // beginPrinting() then refuses.
    GETNEXTRECORD();
    VALIDATERECORD();
    if (RECORDSTATUS == 1)
        LOCALRESPONSE = 2;
    if (LOCALRESPONSE == 2) {
        m_stopped = true;
        return answer(false);
    }
    m_composer = std::make_unique<ReportComposer>(m_member.layout, m_session.captions, *m_sink);
    if (m_pageObserver)
        m_composer->setPageObserver(m_pageObserver);
    return answer(true);
}

bool ReportRun::beginPrinting()
{
    if (m_session.PRINTOK == 0 || !m_composer) {
        LOCALRESPONSE = 2;
        m_stopped = true;
        return false;
    }
    m_composer->setPageRange(m_session.PRINTPROPFROM, m_session.PRINTPROPTO);
    m_composer->setCellOptions(m_cellOptions);
    m_printing = true;
    return true;
}

void ReportRun::printEntry()
{
    const EntryRecord &record = m_record;
    for (const QString &band : m_member.perEntryBands)
        m_composer->printBand(band, record);
}

RunStep ReportRun::tick()
{
    // A tick that comes before beginPrinting() prints nothing and answers false, which keeps the
    // driver ticking.
    if (m_stopped || !m_printing)
        return answer(m_stopped);
    for (int i = 0; i < RECORDSPERCYCLE; ++i) {
        printEntry();
        // Fetching right after printing shows the end at once: with 50 entries the second tick
        // prints the 50th, finds no more and stops, with no empty third tick. A failed read ends
        // the entries in the same way, and the run still counts as completed with the pages up to
        // there.
        GETNEXTRECORD();
        VALIDATERECORD();
        if (RECORDSTATUS == 1) {
            LOCALRESPONSE = 1;
            break;
        }
        LOCALRESPONSE = 2;
    }
    if (LOCALRESPONSE == 1)
        m_stopped = true;
    return answer(m_stopped);
}

void ReportRun::cancel()
{
    LOCALRESPONSE = 2;
    m_stopped = true;
}

bool ReportRun::finish()
{
    if (m_quickScan) {
        // A hint to the store: the report's result does not depend on it being taken.
        static_cast<void>(m_session.KESTRUM.sendDriverOption(QStringLiteral("QUICKSCAN=off")));
        m_quickScan = false;
    }
    if (LOCALRESPONSE != 1 || !m_composer || !m_printing)
        return false;
    // The closing band has to come before endLastPage(), while the last page is still being made.
    if (!m_member.afterLastBand.isEmpty())
        m_composer->printBand(m_member.afterLastBand, m_record);
    m_composer->endLastPage();
    return true;
}

void ReportRun::end()
{
    // The destructor comes here again after a driver's own call. A second pass would write the
    // session's response once more, perhaps over that of a later run.
    if (m_over)
        return;
    if (m_quickScan) {
        // A hint to the store: the report's result does not depend on it being taken.
        static_cast<void>(m_session.KESTRUM.sendDriverOption(QStringLiteral("QUICKSCAN=off")));
        m_quickScan = false;
    }
    // Closing the report discards its pages.
    m_composer.reset();
    m_pages.clear();
    PROCEDURERETURN();
    m_over = true;
}

void ReportRun::GETNEXTRECORD()
{
    const int code = m_view.next();
    if (code != 0) {
        if (code != StoreCode::RecordNotAvailable) {
            m_readError = m_view.error();
            m_faults.push_back(
                {RunFault::Step::RecordRead, {35, m_view.error(), m_member.fetchErrorLabel, {}}});
        }
        LOCALRESPONSE = 2;
        return;
    }
    LOCALRESPONSE = 1;
    ++RECORDSPROCESSED;
    // The total is taken as RECORDSTOPROCESS, not counted: entry 5 gives 5 * 100 / 500 = 1, entry
    // 20 gives 4, and a report of 100 entries ends at 20. From entry 500 on the value stays at
    // 100.
    if (PERCENTPROGRESS < 100)
        PERCENTPROGRESS = static_cast<std::uint8_t>(
            std::min<std::int64_t>(100, std::int64_t(RECORDSPROCESSED) * 100 / RECORDSTOPROCESS));
    if (PERCENTPROGRESS != THERMOMETER) {
        THERMOMETER = PERCENTPROGRESS;
        if (m_progressShown)
            m_progressShown(THERMOMETER);
    }
}

void ReportRun::VALIDATERECORD()
{
    RECORDSTATUS = LOCALRESPONSE == 2 ? 1 : 0;
}

void ReportRun::PROCEDURERETURN()
{
    m_view.close();
    // Only read: a close has nothing to lose.
    static_cast<void>(m_cursor.close());
    if (FILESOPENED == 1) {
        FILESOPENED = 0;
        // With two runs holding the file the count falls from 2 to 1 and the collection stays open
        // for the other run; the last one closes it.
        if (--m_session.KESTRUM_USED <= 0) {
            m_session.KESTRUM_USED = 0;
            // The report opened it only to read it: a close has nothing to lose.
            static_cast<void>(m_session.KESTRUM.close());
        }
    }
    // A run that was never started still has 0 here and reports 2.
    m_session.GLOBALRESPONSE = LOCALRESPONSE != 0 ? LOCALRESPONSE : 2;
    m_view.clearBindings();
}

RunResult runWithoutWindows(ReportSession &session, const ReportMember &member, int from, int to,
                            PageSink &sink,
                            const std::function<void(const Page &, bool)> &pageObserver,
                            const CellOptions &cells)
{
    RunResult result;
    const auto keep = [&result](RunStep step) {
        for (RunFault &fault : step.faults)
            result.faults.push_back(std::move(fault));
        return step.answer;
    };
    ReportRun run(session, member, &sink);
    run.setPageObserver(pageObserver);
    run.setCellOptions(cells);
    result.collection = run.start();
    if (result.collection.opened() && keep(run.firstEvent())) {
        session.PRINTOK = 1;
        session.PRINTPROPFROM = from;
        session.PRINTPROPTO = to;
        if (run.beginPrinting())
            while (!keep(run.tick())) {
            }
    }
    // After a failed start finish() only answers false. end() has to come before the response is
    // read, since PROCEDURERETURN() writes it.
    run.finish();
    run.end();
    result.readError = run.readError();
    result.response = session.GLOBALRESPONSE;
    return result;
}

} // namespace vantrel::reports
