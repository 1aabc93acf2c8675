#pragma once

#include "reports/ReportLayout.h"

#include <QByteArray>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The pages a report makes, independent of any device: what stands where, in thousandths of
// an inch from the paper's top-left corner. The composer makes them, the renderer draws them,
// tests read them.

namespace vantrel::reports {

struct PageText {
    QRectF rect;
    QString text; // a growing box: its lines joined by '\n'
    ReportFont font;
    Justify justify = Justify::Left;
    QColor background; // invalid: none
};

struct PageLine {
    QLineF line;
    double width = 3;
    QColor color = Qt::black;
};

struct PageBox {
    QRectF rect;
    QColor border = Qt::black; // invalid: none
    QColor fill;               // invalid: none
    double width = 3;
};

struct PageImage {
    QRectF rect;
    QString file;
};

using PageItem = std::variant<PageText, PageLine, PageBox, PageImage>;

struct Page {
    int number = 0; // counting every page the report made, from 1
    std::vector<PageItem> items;

    // The texts in drawing order, for tests and look-ups.
    std::vector<const PageText *> texts() const;
    const PageText *findText(const QString &text) const;
};

// A page as bytes and back, for keeping the pages of a run in a file: nothing when the bytes
// are not a whole page.
QByteArray pageBytes(const Page &page);
std::optional<Page> pageFromBytes(const QByteArray &bytes);

} // namespace vantrel::reports
