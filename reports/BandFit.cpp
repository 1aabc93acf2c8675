#include "reports/BandFit.h"

#include "reports/ReportFonts.h"

#include <algorithm>
#include <cmath>

namespace vantrel::reports {

namespace {

constexpr double kSlack = 0.001; // positions are whole thousandths; sums may not be

// How far down the page an item reaches, top and bottom.
std::pair<double, double> extentOf(const PageItem &item)
{
    return std::visit(
        [](const auto &i) -> std::pair<double, double> {
            if constexpr (std::is_same_v<std::decay_t<decltype(i)>, PageLine>)
                return std::minmax(i.line.y1(), i.line.y2());
            else
                return {i.rect.top(), i.rect.bottom()};
        },
        item);
}

double topOf(const PageItem &item)
{
    return extentOf(item).first;
}

double bottomOf(const PageItem &item)
{
    return extentOf(item).second;
}

void moveUp(PageItem &item, double by)
{
    std::visit(
        [by](auto &i) {
            if constexpr (std::is_same_v<std::decay_t<decltype(i)>, PageLine>)
                i.line.translate(0, -by);
            else
                i.rect.translate(0, -by);
        },
        item);
}

// The leading stands between lines, not under the last one.
double linesHeight(qsizetype lines, const QFontMetricsF &metrics)
{
    return lines == 0 ? 0 : (lines - 1) * metrics.lineSpacing() + metrics.height();
}

// The lowest place at or above `cut` where a text may be cut: between two of its lines (or
// above its first), with the lines above it ending within `room`.
double textCut(const PageText &text, double cut, double room)
{
    const QFontMetricsF &metrics = reportMetrics(text.font);
    const double top = text.rect.top();
    const double spacing = metrics.lineSpacing();
    qsizetype lines = std::floor((cut - top) / spacing + kSlack);
    const qsizetype fitting = std::floor((room - top - metrics.height()) / spacing + kSlack) + 1;
    lines = std::max<qsizetype>(0, std::min(lines, fitting));
    return top + lines * spacing;
}

// The cut for the whole band: no item but a text may be crossed by it, and a text only between
// two of its lines. Lowering the cut for one item may make it cross another, so it is lowered
// until it crosses nothing that cannot be cut there.
double bandCut(const std::vector<PageItem> &items, double room)
{
    double cut = room;
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (const PageItem &item : items) {
            const double top = topOf(item);
            if (bottomOf(item) <= cut + kSlack || top >= cut - kSlack)
                continue;
            const auto *text = std::get_if<PageText>(&item);
            const double at = text ? textCut(*text, cut, room) : top;
            if (at < cut - kSlack) {
                cut = at;
                lowered = true;
            }
        }
    }
    return cut;
}

// The text's lines above `cut` stay in `text`; those below come back as a text of their own,
// its top at the first of them.
std::optional<PageText> splitText(PageText &text, double cut)
{
    const QFontMetricsF &metrics = reportMetrics(text.font);
    const QStringList lines = text.text.split(QLatin1Char('\n'));
    qsizetype staying = 0;
    while (staying < lines.size() &&
           text.rect.top() + staying * metrics.lineSpacing() < cut - kSlack)
        ++staying;
    if (staying >= lines.size())
        return std::nullopt;
    PageText rest = text;
    rest.text = lines.mid(staying).join(QLatin1Char('\n'));
    rest.rect.setTop(text.rect.top() + staying * metrics.lineSpacing());
    rest.rect.setHeight(linesHeight(lines.size() - staying, metrics));
    text.text = lines.mid(0, staying).join(QLatin1Char('\n'));
    text.rect.setHeight(linesHeight(staying, metrics));
    return rest;
}

} // namespace

BandFit fitBand(LaidOutBand band, double room, bool freshPage)
{
    BandFit fit;
    if (band.height <= room + kSlack) {
        fit.placed = std::move(band);
        return fit;
    }
    double cut = bandCut(band.items, room);
    // Nothing can be cut above the room's end (a line or a box as tall as the page): on a page
    // of its own the band is cut at the end of the room all the same.
    if (cut <= kSlack && freshPage)
        cut = room;
    LaidOutBand rest;
    for (PageItem &item : band.items) {
        if (topOf(item) >= cut - kSlack) {
            rest.items.push_back(std::move(item));
            continue;
        }
        if (auto *text = std::get_if<PageText>(&item); text && text->rect.bottom() > cut + kSlack)
            if (std::optional<PageText> below = splitText(*text, cut))
                rest.items.push_back(std::move(*below));
        fit.placed.items.push_back(std::move(item));
    }
    fit.placed.height = std::min(cut, band.height);
    if (!rest.items.empty()) {
        for (PageItem &item : rest.items)
            moveUp(item, cut);
        rest.height = std::max(band.height - cut, 0.0);
        for (const PageItem &item : rest.items)
            rest.height = std::max(rest.height, bottomOf(item));
        fit.remains = std::move(rest);
    }
    return fit;
}

} // namespace vantrel::reports
