#pragma once

#include "data/record/EntryRecord.h"
#include "reports/CellPlacement.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRun.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// The eight label and card layouts: sheets of adhesive labels, business cards, note cards and
// file-folder labels, one cell per live entry in title order, each cell printing two to four
// of the entry's fields. A stock is described the way label stock is sold: the paper, the
// corner of its first cell, the cell's size, the step from cell to cell and how many cells
// stand across and down; the fields of a cell beside it. Thousandths of an inch throughout.

namespace vantrel::labels {

struct LabelStock {
    QString kind;              // "address labels"
    QSizeF paper{8500, 11000}; // letter
    QPointF origin;            // the first cell's top-left corner on the paper
    QSizeF cell;               // one cell
    QSizeF pitch;              // from one cell's corner to the next one's, across and down
    int across = 1;            // cells side by side
    int down = 1;              // rows that lie wholly on the paper
};

// A field printed in a cell: its box from the cell's corner (kOwnSize: the text's extent), its
// font (none: the layouts' default), the characters of the value kept, the justification.
struct FieldBox {
    Field field;
    QRectF box;
    std::optional<reports::ReportFont> font;
    int characters;
    reports::Justify justify = reports::Justify::Left;
};

struct LabelLayout {
    QString procedure; // "AVERY5160", also the use name of its menu item after the "?"
    LabelStock stock;
    std::vector<FieldBox> fields;
};

// The font of a field that names none: Arial 8, readable on every stock.
reports::ReportFont defaultFieldFont();

// In the order of the Labels menu.
const std::vector<LabelLayout> &labelLayouts();
// By procedure name; nullptr when there is none.
const LabelLayout *findLabelLayout(const QString &procedure);
// By the use name of its menu item ("?AVERY5160").
const LabelLayout *labelLayoutOfMenuItem(const QString &useName);

// The stock's detail area, declared 8500 by 11000 from the first cell's corner, as far as it
// lies on the paper: a row that would run off the bottom edge goes to the next sheet.
reports::CellSheet cellSheet(const LabelStock &stock);

// What each layout gives the report run: the title key, every live entry, the cell band.
const std::vector<reports::ReportMember> &labelMembers();
const reports::ReportMember *findLabelMember(const QString &procedure);

} // namespace vantrel::labels
