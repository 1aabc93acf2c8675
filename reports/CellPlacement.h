#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

// Where the cells of a sheet go: labels and cards print one equal cell per entry. Cells stand
// side by side from the left of the detail area while the next one still ends within its
// width, a row is as high as its cells, and a row that would end below the area starts the
// next sheet. Since every cell of a sheet is the same, that flow is a grid: so many across,
// so many rows down, the same on every sheet.

namespace vantrel::reports {

// A sheet of equal cells, in thousandths of an inch from the paper's top-left corner.
struct CellSheet {
    QRectF area;  // the detail area: the first cell's corner is its corner
    QSizeF cell;  // one cell
    QSizeF pitch; // from one cell's corner to the next one's, across and down
};

// How a run uses its sheets: the first sheet's cells before `startAt` (from 1) stay empty,
// for a sheet whose first labels are gone; `outlines` draws every cell of each sheet, for a
// trial on plain paper held over the stock.
struct CellOptions {
    int startAt = 1;
    bool outlines = false;
};

struct CellPlace {
    int sheet = 0;  // from 0
    int row = 0;    // from 0, on its sheet
    int column = 0; // from 0
    QRectF rect;    // on the paper
};

class CellPlacement {
public:
    explicit CellPlacement(const CellSheet &sheet);

    // At least one each: a cell larger than the area still gets a place of its own.
    int across() const { return m_across; }
    int rows() const { return m_rows; }
    int perSheet() const { return m_across * m_rows; }

    // The place of the cell `index` (from 0, over all sheets) in the flow.
    CellPlace place(long long index) const;
    // Every cell of one sheet, in the order the flow fills them.
    std::vector<QRectF> sheetCells() const;

private:
    CellSheet m_sheet;
    int m_across = 1;
    int m_rows = 1;
};

} // namespace vantrel::reports
