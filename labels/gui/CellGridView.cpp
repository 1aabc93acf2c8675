/*
 * Draws a sheet's cells to scale and turns clicks and keys into a new start cell. Painting and
 * hit-testing both take their rectangles from cellRect, which rests on paperRect, so what is drawn
 * and what is clicked agree at any widget size. User input goes through pick, which clamps and
 * repaints by way of setStart and then signals a change. A direct setStart stays silent, so a
 * linked control can set the cell without an echo.
 */
#include "labels/gui/CellGridView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vantrel::labels::gui {

CellGridView::CellGridView(const reports::CellPlacement &placement, QSizeF paperThou,
                           QWidget *parent)
    : QWidget(parent), m_cells(placement.sheetCells()), m_paper(paperThou),
      m_across(placement.across())
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Cells of the sheet"));
    setToolTip(QStringLiteral("Click the label to start at; the grey ones are used"));
}

void CellGridView::setStart(int cell)
{
    // Out-of-range cells land on the nearer end: with 30 cells, 0 becomes 1 and 31 becomes 30. The
    // sheet must have at least one cell, as clamp needs a low bound no higher than the high one.
    const int bounded = std::clamp(cell, 1, static_cast<int>(m_cells.size()));
    if (bounded == m_start)
        return;
    m_start = bounded;
    update();
}

void CellGridView::pick(int cell)
{
    const int before = m_start;
    setStart(cell);
    if (m_start != before)
        emit picked(m_start);
}

QRectF CellGridView::paperRect() const
{
    // The paper scaled to fit the widget, its proportions kept.
    const QRectF room = QRectF(rect()).adjusted(3, 3, -3, -3);
    // The tighter direction decides: a room of 200 by 260 for paper of 8500 by 11000 gives
    // min(0.02353, 0.02364), so the sheet is drawn 200 wide and about 259 high.
    const double scale = std::min(room.width() / m_paper.width(), room.height() / m_paper.height());
    const QSizeF size = m_paper * scale;
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF CellGridView::cellRect(int cell) const
{
    if (cell < 1 || cell > static_cast<int>(m_cells.size()))
        return {};
    const QRectF paper = paperRect();
    const double scale = paper.width() / m_paper.width();
    const QRectF &c = m_cells[static_cast<std::size_t>(cell - 1)];
    return QRectF(paper.topLeft() + c.topLeft() * scale, c.size() * scale);
}

void CellGridView::cover(QWidget *panel)
{
    if (!panel)
        return;
    // As the panel's sibling the grid can take the panel's geometry unchanged. setParent hides a
    // widget, hence the show below.
    setParent(panel->parentWidget());
    setGeometry(panel->geometry());
    panel->installEventFilter(this);
    raise();
    show();
}

bool CellGridView::eventFilter(QObject *watched, QEvent *event)
{
    // The cast relies on cover being what installs this filter, and on a widget.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget *>(watched)->geometry());
    return QWidget::eventFilter(watched, event);
}

void CellGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF paper = paperRect();
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRect(paper);
    for (int cell = 1; cell <= static_cast<int>(m_cells.size()); ++cell) {
        // Cells that run past the paper's edge are shown as far as the paper goes.
        const QRectF r = cellRect(cell).intersected(paper).adjusted(1, 1, -1, -1);
        if (cell < m_start)
            painter.fillRect(r, QColor(160, 160, 160));
        else if (cell == m_start)
            painter.fillRect(r, palette().color(QPalette::Highlight));
        painter.setPen(QPen(QColor(96, 96, 96), 1));
        painter.drawRect(r);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void CellGridView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // The first match wins; a click outside the cells leaves the start as it is.
    for (int cell = 1; cell <= static_cast<int>(m_cells.size()); ++cell)
        if (cellRect(cell).contains(event->position())) {
            pick(cell);
            return;
        }
}

void CellGridView::keyPressEvent(QKeyEvent *event)
{
    const int last = static_cast<int>(m_cells.size());
    switch (event->key()) {
    case Qt::Key_Left:
        pick(m_start - 1);
        break;
    case Qt::Key_Right:
        pick(m_start + 1);
        break;
    case Qt::Key_Up:
        // A step off the top or bottom row stays put instead of being clamped to an end: with
        // three across, Up from 5 gives 2, but from 2 it would give -1, so it stays at 2.
        pick(m_start - m_across >= 1 ? m_start - m_across : m_start);
        break;
    case Qt::Key_Down:
        pick(m_start + m_across <= last ? m_start + m_across : m_start);
        break;
    case Qt::Key_Home:
        pick(1);
        break;
    case Qt::Key_End:
        pick(last);
        break;
    default:
        // Other keys go to the base class, so that they can travel on to the dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace vantrel::labels::gui
