#pragma once

#include "reports/CellPlacement.h"

#include <QSizeF>
#include <QWidget>

#include <vector>

// A sheet of labels in miniature: its cells where the engine places them, those before the
// start cell greyed (used already), the start cell marked. A click on a cell, or the arrow
// keys, Home and End, pick the start cell.

namespace vantrel::labels::gui {

class CellGridView : public QWidget {
    Q_OBJECT

public:
    CellGridView(const reports::CellPlacement &placement, QSizeF paperThou,
                 QWidget *parent = nullptr);

    int start() const { return m_start; }
    // 1 .. cells on the sheet; sends nothing.
    void setStart(int cell);
    // The cell's place on the widget (cells from 1), for the clicks of the tests.
    QRectF cellRect(int cell) const;
    // Lies over `panel` wherever the window places it (a panel lets clicks through).
    void cover(QWidget *panel);

signals:
    void picked(int cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF paperRect() const;
    void pick(int cell);

    std::vector<QRectF> m_cells; // thousandths of an inch on the paper
    QSizeF m_paper;
    int m_across = 1;
    int m_start = 1;
};

} // namespace vantrel::labels::gui
