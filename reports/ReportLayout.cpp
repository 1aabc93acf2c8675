/*
 * Builds and queries the plain data that describes a printed page; nothing here draws. The text
 * builders go through one helper, the line, box and image builders fill their own fields, and what
 * a kind does not use stays at its default. Controls are returned by value, so a caller can chain
 * justified(), on() or growing() before copying them into a band. A finished layout is then asked
 * for a band by name, or for the fields to be summed while entries print.
 */
#include "reports/ReportLayout.h"

#include <algorithm>

namespace vantrel::reports {

namespace {

ReportControl textControl(double x, double y, double w, double h, Content content,
                          const ReportFont &font)
{
    ReportControl control;
    control.kind = ControlKind::Text;
    // A width or height of kOwnSize goes in as -1 and has to stay negative: normalizing this
    // rectangle would shift its corner and turn the -1 into 1.
    control.rect = QRectF(x, y, w, h);
    control.content = content;
    control.font = font;
    return control;
}

// No picture (nullptr): the whole value as it stands.
void setPicture(ReportControl &control, const char *pictureText)
{
    if (!pictureText)
        return;
    // A picture that does not parse leaves hasPicture false, the same state as no picture at all.
    if (const auto parsed = picture::parsePicture(pictureText)) {
        control.picture = *parsed;
        control.hasPicture = true;
    }
}

// A control that prints a field of the record (its value, or its total over the entries).
ReportControl fieldControl(double x, double y, double w, double h, Content content, Field field,
                           const char *picture, const ReportFont &font)
{
    ReportControl control = textControl(x, y, w, h, content, font);
    control.field = field;
    setPicture(control, picture);
    return control;
}

} // namespace

ReportFont arial(double points, bool bold, bool italic, const QColor &color)
{
    ReportFont font;
    font.points = points;
    font.weight = bold ? 700 : 400;
    font.italic = italic;
    font.color = color;
    return font;
}

ReportControl ReportControl::fixed(double x, double y, double w, double h, const QString &text,
                                   const ReportFont &font)
{
    ReportControl control = textControl(x, y, w, h, Content::Fixed, font);
    control.text = text;
    return control;
}

ReportControl ReportControl::caption(double x, double y, double w, double h, int slot,
                                     const char *picture, const ReportFont &font)
{
    ReportControl control = textControl(x, y, w, h, Content::Caption, font);
    control.slot = slot;
    setPicture(control, picture);
    return control;
}

ReportControl ReportControl::value(double x, double y, double w, double h, Field field,
                                   const char *picture, const ReportFont &font)
{
    return fieldControl(x, y, w, h, Content::FieldValue, field, picture, font);
}

ReportControl ReportControl::total(double x, double y, double w, double h, Field field,
                                   const char *picture, const ReportFont &font)
{
    return fieldControl(x, y, w, h, Content::Total, field, picture, font);
}

ReportControl ReportControl::pageNumber(double x, double y, double w, double h,
                                        const ReportFont &font)
{
    return textControl(x, y, w, h, Content::PageNumber, font);
}

ReportControl ReportControl::line(double x, double y, double w, double h, double penWidth,
                                  const QColor &color)
{
    ReportControl control;
    control.kind = ControlKind::Line;
    // The size is the run from the start point, so 5979 by 0 at (10, 10) is a level line ending at
    // x 5989.
    control.rect = QRectF(x, y, w, h);
    control.penWidth = penWidth;
    control.penColor = color;
    return control;
}

ReportControl ReportControl::box(double x, double y, double w, double h, const QColor &border,
                                 const QColor &fill)
{
    ReportControl control;
    control.kind = ControlKind::Box;
    control.rect = QRectF(x, y, w, h);
    control.penColor = border;
    control.penWidth = 3;
    control.fill = fill;
    return control;
}

ReportControl ReportControl::image(double x, double y, double w, double h, const QString &file)
{
    ReportControl control;
    control.kind = ControlKind::Image;
    control.rect = QRectF(x, y, w, h);
    control.text = file;
    return control;
}

const ReportBand *ReportLayout::band(const QString &bandName) const
{
    // The first band with exactly this name wins; the page header and footer are not searched. The
    // pointer goes into `bands`, so it is good only until that vector changes or the layout goes
    // away.
    for (const ReportBand &b : bands)
        if (b.name == bandName)
            return &b;
    return nullptr;
}

std::vector<Field> ReportLayout::totalledFields() const
{
    std::vector<Field> fields;
    // A field shown by several totals is listed once, in order of first appearance: bands, then
    // header, then footer. The value report's two totals give VALUE, BUYPRICE.
    auto collect = [&fields](const ReportBand &b) {
        for (const ReportControl &c : b.controls)
            if (c.kind == ControlKind::Text && c.content == Content::Total &&
                std::find(fields.begin(), fields.end(), c.field) == fields.end())
                fields.push_back(c.field);
    };
    for (const ReportBand &b : bands)
        collect(b);
    if (pageHeader)
        collect(*pageHeader);
    if (pageFooter)
        collect(*pageFooter);
    return fields;
}

ReportBand reportFooter(double y, double height, double numberY, double numberPoints)
{
    ReportBand footer;
    footer.name = QStringLiteral("footer");
    footer.rect = QRectF(1000, y, 6000, height);
    // Positions count from the footer's corner at x 1000: the number's right edge is 5552 + 375 =
    // 5927 in the band, 6927 on the paper, and longer numbers extend to the left from there.
    footer.controls = {
        ReportControl::fixed(5177, 21, kOwnSize, kOwnSize, QStringLiteral("Page #"), arial(8)),
        ReportControl::pageNumber(5552, numberY, 375, 208, arial(numberPoints))
            .justified(Justify::Right),
    };
    return footer;
}

} // namespace vantrel::reports
