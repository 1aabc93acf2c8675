/*
 * Works out once how many cells fit across and down a sheet, then turns a running cell number into
 * sheet, row, column and rectangle by division.
 */
#include "reports/CellPlacement.h"

#include <algorithm>

namespace vantrel::reports {

namespace {

constexpr double kFitSlack = 0.001; // positions are whole thousandths; sums may not be

// How many cells of `size`, `step` apart, end within `room`: at least one.
int fitting(double room, double size, double step)
{
    // Without a step forward the loop would run to its cap.
    if (step <= 0)
        return 1;
    int count = 1;
    // With room 6000 and size and step 2000, the third cell ends at exactly 6000 and counts, the
    // fourth does not: 3.
    while (count < 100000 && count * step + size <= room + kFitSlack)
        ++count;
    return count;
}

} // namespace

CellPlacement::CellPlacement(const CellSheet &sheet) : m_sheet(sheet)
{
    // A pitch smaller than the cell is raised to the cell's size, so neighbours never overlap.
    m_sheet.pitch = QSizeF(std::max(sheet.pitch.width(), sheet.cell.width()),
                           std::max(sheet.pitch.height(), sheet.cell.height()));
    m_across = fitting(sheet.area.width(), sheet.cell.width(), m_sheet.pitch.width());
    m_rows = fitting(sheet.area.height(), sheet.cell.height(), m_sheet.pitch.height());
}

CellPlace CellPlacement::place(long long index) const
{
    // With 3 across and 10 down, index 34 is sheet 1, row 1, column 1.
    index = std::max(0LL, index);
    const long long perSheet = this->perSheet();
    CellPlace place;
    place.sheet = static_cast<int>(index / perSheet);
    const long long onSheet = index % perSheet;
    place.row = static_cast<int>(onSheet / m_across);
    place.column = static_cast<int>(onSheet % m_across);
    place.rect = QRectF(m_sheet.area.topLeft() + QPointF(place.column * m_sheet.pitch.width(),
                                                         place.row * m_sheet.pitch.height()),
                        m_sheet.cell);
    return place;
}

std::vector<QRectF> CellPlacement::sheetCells() const
{
    std::vector<QRectF> cells;
    cells.reserve(static_cast<std::size_t>(perSheet()));
    for (int i = 0; i < perSheet(); ++i)
        cells.push_back(place(i).rect);
    return cells;
}

} // namespace vantrel::reports
