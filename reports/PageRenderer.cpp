#include "reports/PageRenderer.h"

#include "reports/ReportFonts.h"

#include <QPainter>

namespace vantrel::reports {

namespace {

struct ItemPainter {
    QPainter &painter;
    // What the painter holds: a change of font or pen is only made when it changes, since a
    // PDF writes each one into the page.
    const ReportFontEngine *font = nullptr;
    QColor pen;
    bool penIsColour = false;

    void setTextPen(const QColor &colour)
    {
        if (!penIsColour || pen != colour) {
            painter.setPen(colour);
            pen = colour;
            penIsColour = true;
        }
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
        setTextPen(item.font.color);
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
        penIsColour = false;
        QPen pen(item.color);
        pen.setWidthF(item.width);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(item.line);
    }

    void operator()(const PageBox &item)
    {
        penIsColour = false;
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        if (item.border.isValid()) {
            QPen pen(item.border);
            pen.setWidthF(item.width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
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
    ItemPainter itemPainter{painter};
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
