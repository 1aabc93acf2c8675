#include "reports/PageRenderer.h"

#include "reports/ReportFonts.h"

#include <QPainter>

namespace vantrel::reports {

namespace {

struct ItemPainter {
    QPainter &painter;
    // What the painter holds: a font or pen is only set when it changes, since a PDF writes
    // each change into the page. Text takes only the pen's colour, so it keeps the width of
    // the rules between the lines of text, which then need no change of pen either.
    const ReportFontEngine *font = nullptr;
    QColor penColour;
    double penWidth = -1;

    void usePen(const QColor &colour, double width)
    {
        if (penWidth == width && penColour == colour)
            return;
        QPen pen(colour);
        pen.setWidthF(width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        penColour = colour;
        penWidth = width;
    }

    void operator()(const PageText &item)
    {
        if (item.background.isValid())
            painter.fillRect(item.rect, item.background);
        const ReportFontEngine &engine = reportFont(item.font);
        const QFontMetricsF &metrics = engine.metrics();
        if (font != &engine) {
            painter.setFont(engine.font());
            font = &engine;
        }
        usePen(item.font.color, penWidth < 0 ? 0 : penWidth);
        // Line by line at the font's own spacing: the composer measured the box that way.
        // Text drawn at a point is also much quicker than text laid out in a rectangle.
        double baseline = item.rect.top() + metrics.ascent();
        for (const QString &line : item.text.split(QLatin1Char('\n'))) {
            double x = item.rect.left();
            if (item.justify != Justify::Left) {
                const double spare = item.rect.width() - engine.advance(line);
                x += item.justify == Justify::Right ? spare : spare / 2;
            }
            painter.drawText(QPointF(x, baseline), line);
            baseline += metrics.lineSpacing();
        }
    }

    void operator()(const PageLine &item)
    {
        usePen(item.color, item.width);
        painter.drawLine(item.line);
    }

    void operator()(const PageBox &item)
    {
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        if (item.border.isValid()) {
            usePen(item.border, item.width);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
        }
    }

    void operator()(const PageImage &item)
    {
        // A picture that cannot be read prints as nothing.
        const QImage image(item.file);
        if (!image.isNull())
            painter.drawImage(item.rect, image);
    }
};

} // namespace

void paintPage(QPainter &painter, const Page &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    ItemPainter itemPainter{painter, nullptr, {}};
    for (const PageItem &item : page.items)
        std::visit(itemPainter, item);
    painter.restore();
}

QPicture renderPage(const Page &page)
{
    QPicture picture;
    QPainter painter(&picture);
    paintPage(painter, page);
    painter.end();
    return picture;
}

} // namespace vantrel::reports
