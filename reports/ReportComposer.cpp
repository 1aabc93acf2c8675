#include "reports/ReportComposer.h"

#include "reports/BandFit.h"
#include "reports/ReportFonts.h"

#include <algorithm>

namespace vantrel::reports {

namespace {

constexpr double kFitSlack = 0.001; // positions are whole thousandths; sums may not be

void translate(PageItem &item, QPointF by)
{
    std::visit(
        [by](auto &i) {
            if constexpr (std::is_same_v<std::decay_t<decltype(i)>, PageLine>)
                i.line.translate(by);
            else
                i.rect.translate(by);
        },
        item);
}

// The longest start of `text` that fits `width`.
QString fitted(const QString &text, double width, const ReportFontEngine &font)
{
    if (font.fits(text, width + kFitSlack))
        return text;
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (font.fits(text.left(mid), width + kFitSlack))
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

// The text's lines at `width`: line breaks in the text start new lines, words wrap, and a
// word longer than a line is broken where it must be. Blanks are kept as typed (an indented
// line stays indented), except where a line wraps: there they end the line and start none.
QStringList wrapped(const QString &text, double width, const ReportFontEngine &font)
{
    QStringList lines;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normal.split(QLatin1Char('\n'))) {
        // Split at every blank, a run of blanks gives empty words: joined again they are the
        // run, so `started` and not the line's text tells whether a word is the line's first.
        const qsizetype linesBefore = lines.size();
        QString line;
        bool started = false;
        bool atWrap = false;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            if (atWrap && word.isEmpty())
                continue;
            QString candidate = started ? line + QLatin1Char(' ') + word : word;
            if (font.fits(candidate, width + kFitSlack)) {
                line = candidate;
                started = true;
                atWrap = false;
                continue;
            }
            if (!line.trimmed().isEmpty())
                lines.push_back(line);
            atWrap = word.isEmpty();
            line = atWrap ? QString() : word;
            started = !atWrap;
            while (line.size() > 1 && !font.fits(line, width + kFitSlack)) {
                const QString head = fitted(line, width, font);
                const qsizetype take = std::max<qsizetype>(1, head.size());
                lines.push_back(line.left(take));
                line = line.mid(take);
            }
        }
        if (!atWrap || lines.size() == linesBefore) // a paragraph of blanks is an empty line
            lines.push_back(line);
    }
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.pop_back();
    return lines;
}

// The leading stands between lines, not under the last one.
double linesHeight(qsizetype lines, const QFontMetricsF &metrics)
{
    return lines == 0 ? 0 : (lines - 1) * metrics.lineSpacing() + metrics.height();
}

// A sheet of cells prints the same few fonts in every cell: its texts grouped by font, in the
// order they came, so a device switches fonts once a sheet rather than in every cell. Cells
// never overlap, so nothing changes what covers what; boxes (the outlines) stay underneath.
void groupTextsByFont(std::vector<PageItem> &items)
{
    std::vector<PageItem> grouped;
    std::vector<const ReportFontEngine *> fonts;
    std::vector<std::vector<PageItem>> texts;
    grouped.reserve(items.size());
    for (PageItem &item : items) {
        const auto *text = std::get_if<PageText>(&item);
        if (!text) {
            grouped.push_back(std::move(item));
            continue;
        }
        const ReportFontEngine *font = &reportFont(text->font);
        const auto run =
            static_cast<std::size_t>(std::find(fonts.begin(), fonts.end(), font) - fonts.begin());
        if (run == fonts.size()) {
            fonts.push_back(font);
            texts.emplace_back();
        }
        texts[run].push_back(std::move(item));
    }
    for (std::vector<PageItem> &run : texts)
        std::move(run.begin(), run.end(), std::back_inserter(grouped));
    items = std::move(grouped);
}

} // namespace

ReportComposer::ReportComposer(const ReportLayout &layout, const FieldCaptions &captions,
                               PageSink &kept)
    : m_layout(layout), m_captions(captions), m_kept(kept), m_totalled(layout.totalledFields())
{
    if (layout.cells)
        m_cells.emplace(*layout.cells);
}

void ReportComposer::setPageRange(int from, int to)
{
    m_from = from;
    m_to = to;
}

bool ReportComposer::inRange(int page) const
{
    if (m_from == -1 && m_to == -1)
        return true;
    return m_from <= page && page <= m_to;
}

Hundredths ReportComposer::total(Field field) const
{
    const auto found = m_totals.find(field);
    return found == m_totals.end() ? 0 : found->second;
}

void ReportComposer::setPageObserver(std::function<void(const Page &, bool)> observer)
{
    m_observer = std::move(observer);
}

QString ReportComposer::textOf(const ReportControl &control, const EntryRecord *record) const
{
    switch (control.content) {
    case Content::Fixed:
        return control.text;
    case Content::Caption: {
        const int width = control.hasPicture ? control.picture.width : captionWidth(control.slot);
        return picture::cutText(m_captions.caption(control.slot), width);
    }
    case Content::FieldValue:
        if (!record)
            return {};
        if (control.hasPicture)
            return picture::format(control.picture, *record, control.field);
        if (fieldInfo(control.field).type == FieldType::Text)
            return picture::cutText(record->text(control.field),
                                    static_cast<int>(fieldInfo(control.field).width));
        return QString::number(record->number(control.field));
    case Content::Total:
        return picture::formatCurrency(total(control.field));
    case Content::PageNumber:
        return QString::number(m_page.number);
    }
    return {};
}

double ReportComposer::layoutBand(const ReportBand &band, QPointF origin, const EntryRecord *record,
                                  std::vector<PageItem> &out) const
{
    const std::vector<ReportControl> &controls = band.controls;
    std::vector<QString> texts(controls.size());
    // Growing boxes first: everything declared below one moves down by what it grows.
    struct Growth {
        double top;
        double by;
    };
    std::vector<Growth> growths;
    std::vector<QStringList> wrappedLines(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ReportControl &c = controls[i];
        if (c.kind != ControlKind::Text)
            continue;
        texts[i] = textOf(c, record);
        if (!c.grows)
            continue;
        const ReportFontEngine &font = reportFont(c.font);
        const QFontMetricsF &metrics = font.metrics();
        wrappedLines[i] = wrapped(texts[i], c.rect.width(), font);
        const double declared = c.rect.height() > 0 ? c.rect.height() : metrics.height();
        const double needed = linesHeight(wrappedLines[i].size(), metrics);
        if (needed > declared)
            growths.push_back({c.rect.top(), needed - declared});
    }
    auto shiftAt = [&growths](double top) {
        double shift = 0;
        for (const Growth &g : growths)
            if (g.top < top)
                shift += g.by;
        return shift;
    };

    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ReportControl &c = controls[i];
        const QPointF at = origin + QPointF(0, shiftAt(c.rect.top()));
        switch (c.kind) {
        case ControlKind::Line:
            out.push_back(
                PageLine{QLineF(at + c.rect.topLeft(),
                                at + c.rect.topLeft() + QPointF(c.rect.width(), c.rect.height())),
                         c.penWidth, c.penColor});
            break;
        case ControlKind::Box:
            out.push_back(PageBox{c.rect.translated(at), c.penColor, c.fill, c.penWidth});
            break;
        case ControlKind::Image:
            out.push_back(PageImage{c.rect.translated(at), c.text});
            break;
        case ControlKind::Text: {
            QString text = texts[i];
            if (text.isEmpty() && !c.background.isValid())
                break;
            const ReportFontEngine &font = reportFont(c.font);
            const QFontMetricsF &metrics = font.metrics();
            PageText item;
            item.font = c.font;
            item.justify = c.justify;
            item.background = c.background;
            QRectF rect = c.rect.translated(at);
            if (c.hasPicture && c.picture.kind == picture::PictureKind::Currency) {
                // The picture right-aligns the amount in its 14 places; blanks are narrower
                // than digits in a proportional face, so the places are measured in digits.
                text = text.trimmed();
                if (c.justify == Justify::Left) {
                    const double places =
                        c.picture.width * metrics.horizontalAdvance(QLatin1Char('0'));
                    if (rect.width() < 0 || places < rect.width())
                        rect.setWidth(places);
                    item.justify = Justify::Right;
                }
            }
            if (rect.width() < 0)
                rect.setWidth(font.advance(text));
            if (rect.height() < 0)
                rect.setHeight(metrics.height());
            if (c.grows) {
                item.text = wrappedLines[i].join(QLatin1Char('\n'));
                rect.setHeight(
                    std::max(rect.height(), linesHeight(wrappedLines[i].size(), metrics)));
            } else {
                item.text = fitted(text, rect.width(), font);
            }
            item.rect = rect;
            out.push_back(std::move(item));
            break;
        }
        }
    }
    double height = band.rect.height();
    for (const Growth &g : growths)
        height += g.by;
    return height;
}

void ReportComposer::startPage()
{
    m_page = Page{};
    m_page.number = m_pagesMade + 1;
    m_pageOpen = true;
    m_rowTop = 0;
    m_rowHeight = 0;
    m_rowWidth = 0;
    if (m_layout.pageHeader)
        layoutBand(*m_layout.pageHeader, m_layout.pageHeader->rect.topLeft(), nullptr,
                   m_page.items);
}

void ReportComposer::finishPage()
{
    if (!m_pageOpen)
        return;
    if (m_layout.pageFooter)
        layoutBand(*m_layout.pageFooter, m_layout.pageFooter->rect.topLeft(), nullptr,
                   m_page.items);
    m_pageOpen = false;
    ++m_pagesMade;
    const bool keep = inRange(m_page.number);
    // A page outside the range is only counted: drawing it would be thrown away.
    if (keep) {
        if (m_kept.keep(m_page))
            ++m_pagesKept;
        else
            m_allKept = false;
    }
    if (m_observer)
        m_observer(m_page, keep);
}

void ReportComposer::printBand(const QString &bandName, const EntryRecord &record)
{
    const ReportBand *band = m_layout.band(bandName);
    if (!band)
        return;
    if (bandName == m_layout.totalsCountedBy)
        for (Field field : m_totalled)
            m_totals[field] += record.decimal(field);
    if (m_cells) {
        printCell(*band, record);
        return;
    }
    if (!m_pageOpen)
        startPage();

    LaidOutBand laid;
    laid.height = layoutBand(*band, QPointF(0, 0), &record, laid.items);
    const QRectF &area = m_layout.detailArea;
    const double width = band->rect.width() > 0 ? band->rect.width() : area.width();
    double x = m_rowWidth;
    if (m_rowWidth == 0 || m_rowWidth + width > area.width() + kFitSlack) {
        // A new row under the current one.
        m_rowTop += m_rowHeight;
        m_rowHeight = 0;
        x = 0;
    }
    // A band that fits a fresh page but not the room left goes to the next page whole; a taller
    // one starts where it is and goes on below the next pages' headers, whole lines on each.
    const bool pageEmpty = m_rowTop == 0 && x == 0;
    if (!pageEmpty && m_rowTop + laid.height > area.height() + kFitSlack &&
        laid.height <= area.height() + kFitSlack)
        newPage(x);
    for (;;) {
        const bool fresh = m_rowTop == 0 && x == 0;
        BandFit fit = fitBand(std::move(laid), area.height() - m_rowTop, fresh);
        if (fit.placed.items.empty() && fit.remains && !fresh) {
            newPage(x);
            laid = std::move(*fit.remains);
            continue;
        }
        const QPointF origin = area.topLeft() + QPointF(x, m_rowTop);
        for (PageItem &item : fit.placed.items) {
            translate(item, origin);
            m_page.items.push_back(std::move(item));
        }
        m_rowWidth = x + width;
        m_rowHeight = std::max(m_rowHeight, fit.placed.height);
        if (!fit.remains)
            return;
        newPage(x);
        laid = std::move(*fit.remains);
    }
}

void ReportComposer::newPage(double &x)
{
    finishPage();
    startPage();
    x = 0;
}

void ReportComposer::setCellOptions(const CellOptions &options)
{
    m_cellOptions = options;
    if (m_cells)
        m_nextCell = std::clamp(options.startAt, 1, m_cells->perSheet()) - 1;
}

// Each cell at its place on the grid; the first cell of another sheet finishes the page.
void ReportComposer::printCell(const ReportBand &band, const EntryRecord &record)
{
    const CellPlace place = m_cells->place(m_nextCell++);
    if (m_pageOpen && m_page.number - 1 != place.sheet) {
        groupTextsByFont(m_page.items);
        finishPage();
    }
    if (!m_pageOpen) {
        startPage();
        if (m_cellOptions.outlines)
            for (const QRectF &cell : m_cells->sheetCells())
                m_page.items.push_back(PageBox{cell, Qt::black, QColor(), 5});
    }
    layoutBand(band, place.rect.topLeft(), &record, m_page.items);
}

void ReportComposer::endLastPage()
{
    if (m_cells && m_pageOpen)
        groupTextsByFont(m_page.items);
    finishPage();
}

} // namespace vantrel::reports
