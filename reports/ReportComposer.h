#pragma once

#include "data/services/FieldCaptions.h"
#include "reports/PageModel.h"
#include "reports/ReportLayout.h"
#include "reports/PageSink.h"

#include <functional>
#include <map>
#include <optional>

// The report engine: prints bands of a layout for the records of a run, flows them down the
// detail area (side by side while they fit across, as label cells do; one under the other
// when they are as wide as the area), starts a new page when the next band does not fit (a
// band taller than a page goes on over the next pages, cut between whole text lines), puts
// the page header and footer on every page, and keeps the finished pages that lie within the
// page range. Pages outside the range are still made, so page numbers and totals count them.

namespace vantrel::reports {

class ReportComposer {
public:
    ReportComposer(const ReportLayout &layout, const FieldCaptions &captions, PageSink &kept);

    // Pages from..to (counted from 1 over every page made) are kept; -1 for both keeps all.
    void setPageRange(int from, int to);
    // A layout of cells: where the first entry goes and whether cells are outlined. Before the
    // first band.
    void setCellOptions(const CellOptions &options);
    // Prints a band of the layout with the record's values; unknown bands print nothing.
    void printBand(const QString &bandName, const EntryRecord &record);
    // Finishes the page being made, if any, so it is kept like the others.
    void endLastPage();

    int pagesMade() const { return m_pagesMade; }
    int pagesKept() const { return m_pagesKept; }
    // False once a page within the range could not be stored.
    bool allKept() const { return m_allKept; }
    Hundredths total(Field field) const;
    // Sees each finished page's model, kept or not (tests, benchmarks).
    void setPageObserver(std::function<void(const Page &, bool kept)> observer);

    // A band laid out at `origin` (growing boxes grown, controls below them moved down);
    // returns its height.
    double layoutBand(const ReportBand &band, QPointF origin, const EntryRecord *record,
                      std::vector<PageItem> &out) const;

private:
    void startPage();
    void finishPage();
    void newPage(double &x); // the page finished, the next one started at its first column
    bool inRange(int page) const;
    QString textOf(const ReportControl &control, const EntryRecord *record) const;
    void printCell(const ReportBand &band, const EntryRecord &record);

    const ReportLayout &m_layout;
    const FieldCaptions &m_captions;
    PageSink &m_kept;
    std::vector<Field> m_totalled;
    std::map<Field, Hundredths> m_totals;
    std::function<void(const Page &, bool)> m_observer;
    Page m_page;
    bool m_pageOpen = false;
    double m_rowTop = 0;    // within the detail area
    double m_rowHeight = 0; // tallest band of the current row
    double m_rowWidth = 0;  // width taken in the current row
    int m_pagesMade = 0;
    int m_pagesKept = 0;
    int m_from = -1;
    int m_to = -1;
    bool m_allKept = true;
    std::optional<CellPlacement> m_cells; // a layout of cells: their places
    CellOptions m_cellOptions;
    long long m_nextCell = 0;
};

} // namespace vantrel::reports
