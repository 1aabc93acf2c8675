/*
 * Holds the table of label sheets and turns each into a report member that the report code can
 * print. layoutTable() states the stock and field boxes of each sheet, memberOf() converts one
 * into a report with a single band repeated per entry, and cellSheet() works out the area the
 * cells fill. Both lists are built once on first use and kept, with members in the order of the
 * layouts. The lookups search them by procedure name.
 */
#include "labels/LabelLayouts.h"

#include <algorithm>

namespace vantrel::labels {

namespace {

using reports::arial;
using reports::Justify;
using reports::kOwnSize;

constexpr double kDeclaredWidth = 8500; // the detail area every layout declares
// An upper limit only: cellSheet() cuts it to what the paper has left below the origin.
constexpr double kDeclaredHeight = 11000;

// x and y place the first cell on the paper, w and h give the size of one cell. The paper size is
// not set here and stays at the default of LabelStock.
LabelStock stock(const char *kind, double x, double y, double w, double h, int across, int down)
{
    LabelStock s;
    s.kind = QString::fromLatin1(kind);
    s.origin = QPointF(x, y);
    s.cell = QSizeF(w, h);
    s.pitch = s.cell; // the cells of these stocks abut
    s.across = across;
    s.down = down;
    return s;
}

// Positions count from the cell's top left corner, not the paper's, because memberOf() starts the
// band at 0, 0. Without a font the field gets defaultFieldFont() there; characters becomes the
// width in its picture.
FieldBox box(Field field, double x, double y, double w, double h,
             std::optional<reports::ReportFont> font, int characters,
             Justify justify = Justify::Left)
{
    return {field, QRectF(x, y, w, h), font, characters, justify};
}

reports::ReportFont titleFont(double points)
{
    return arial(points, true, true);
}

// The three diskette layouts share their stock and all but their second line.
LabelLayout diskette(const char *procedure, std::vector<FieldBox> secondLines)
{
    // The second lines go between the title at 896 and the location at 2458; the callers use 1135
    // and 1375.
    LabelLayout layout{
        QString::fromLatin1(procedure), stock("diskette labels", 130, 500, 2750, 3000, 3, 3), {}};
    layout.fields.push_back(box(Field::TITLE, 125, 896, kOwnSize, kOwnSize, titleFont(9), 45));
    for (FieldBox &line : secondLines)
        layout.fields.push_back(line);
    layout.fields.push_back(box(Field::LOCATION, 125, 2458, 2500, 198, arial(9), 80));
    return layout;
}

std::vector<LabelLayout> layoutTable()
{
    return {
        diskette("DISKETTE51961", {box(Field::ARTIST, 125, 1135, 2479, 198, arial(9), 80),
                                   box(Field::MEDIA, 125, 1375, 2500, 198, arial(9), 80)}),
        diskette("DISKETTE51962", {box(Field::RATING, 125, 1135, 2479, 198, arial(9), 50)}),
        diskette("DISKETTE51963", {box(Field::LENTTO, 125, 1135, 2479, 198, arial(9), 50),
                                   box(Field::MEDIA, 125, 1375, 2500, 198, arial(9), 80)}),
        {QStringLiteral("AVERY5160"),
         stock("address labels", 150, 500, 2802, 1000, 3, 10),
         {box(Field::LENGTH, 78, 29, 85, 12, std::nullopt, 15),
          box(Field::TITLE, 73, 135, 2573, 198, titleFont(9), 45),
          box(Field::MEDIA, 73, 365, 2583, 198, arial(9), 80),
          box(Field::LOCATION, 73, 698, 2594, 198, arial(9), 80)}},
        {QStringLiteral("BUSINESSCARDS5371"),
         stock("business cards", 750, 500, 3500, 2000, 2, 5),
         {box(Field::TITLE, 219, 385, 3010, 198, titleFont(9), 45),
          box(Field::MEDIA, 219, 760, 3010, 198, arial(9), 80),
          box(Field::LENTTO, 219, 1177, 3000, 198, arial(9), 50),
          box(Field::LOCATION, 219, 1563, 3010, 198, arial(9), 80)}},
        {QStringLiteral("NOTECARD5315"),
         stock("note cards", 250, 250, 5000, 4250, 1, 2),
         {box(Field::TITLE, 302, 302, 3708, 177, titleFont(10), 45),
          box(Field::MEDIA, 302, 604, 4354, 208, arial(10), 80),
          box(Field::LOCATION, 302, 896, 4344, 208, arial(10), 80),
          box(Field::LENTTO, 302, 1219, 4375, 198, arial(9), 50)}},
        {QStringLiteral("RETURNADDRESS5167"),
         stock("return address labels", 280, 500, 2063, 500, 4, 21),
         {box(Field::TITLE, 73, 73, 1927, 177, titleFont(8), 45),
          box(Field::MEDIA, 83, 281, 1896, 188, arial(8), 80)}},
        {QStringLiteral("FILEFOLDER5066"),
         stock("file folder labels", 750, 670, 4000, 667, 2, 15),
         {box(Field::TITLE, 198, 31, 2677, 177, titleFont(8), 45),
          box(Field::MEDIA, 198, 219, 2667, 188, arial(8), 80),
          box(Field::LENGTH, 781, 417, 2083, 188, arial(8), 25, Justify::Right)}},
    };
}

reports::ReportMember memberOf(const LabelLayout &label)
{
    reports::ReportMember member;
    member.procedure = label.procedure;
    member.key = KeyId::TITLEKEYKEY;
    member.filter = QStringLiteral("MOV:Deleted = 0"); // no field is needed: every live entry
    // Must match the name of the band built below, which is how the cell comes to be printed per
    // entry.
    member.perEntryBands = {QStringLiteral("cell")};

    reports::ReportLayout &layout = member.layout;
    layout.name = label.procedure;
    layout.paperWidth = label.stock.paper.width();
    layout.paperHeight = label.stock.paper.height();
    layout.cells = cellSheet(label.stock);
    layout.detailArea = layout.cells->area;
    // Emptied explicitly, so that no default carries over: a label sheet counts no totals.
    layout.totalsCountedBy.clear();

    reports::ReportBand cell;
    cell.name = QStringLiteral("cell");
    cell.rect = QRectF(QPointF(0, 0), label.stock.cell);
    for (const FieldBox &f : label.fields) {
        // 45 characters give the picture "s45". It is kept in a variable because value() takes a
        // bare pointer, which must stay valid during the call.
        const QByteArray picture = "s" + QByteArray::number(f.characters);
        cell.controls.push_back(reports::ReportControl::value(
                                    f.box.x(), f.box.y(), f.box.width(), f.box.height(), f.field,
                                    picture.constData(), f.font.value_or(defaultFieldFont()))
                                    .justified(f.justify));
    }
    layout.bands.push_back(std::move(cell));
    return member;
}

} // namespace

reports::ReportFont defaultFieldFont()
{
    return arial(8);
}

// Built on the first call and never changed afterwards, so the pointers that findLabelLayout()
// hands out stay valid while the program runs.
const std::vector<LabelLayout> &labelLayouts()
{
    static const std::vector<LabelLayout> layouts = layoutTable();
    return layouts;
}

// Ignores upper and lower case and returns null when no layout has the name.
const LabelLayout *findLabelLayout(const QString &procedure)
{
    for (const LabelLayout &layout : labelLayouts())
        if (layout.procedure.compare(procedure, Qt::CaseInsensitive) == 0)
            return &layout;
    return nullptr;
}

// Stricter than findLabelLayout(): the name must begin with a question mark and match in case as
// well. "?AVERY5160" finds its layout, while "?avery5160" passes the lookup but fails the exact
// comparison and gives null.
const LabelLayout *labelLayoutOfMenuItem(const QString &useName)
{
    if (!useName.startsWith(QLatin1Char('?')))
        return nullptr;
    const LabelLayout *layout = findLabelLayout(useName.mid(1));
    return layout && useName.mid(1) == layout->procedure ? layout : nullptr;
}

reports::CellSheet cellSheet(const LabelStock &stock)
{
    // On paper 11000 high, an origin at 500 leaves 10500, enough for ten address labels of 1000.
    // An origin beyond the paper's end would give a negative height, which becomes 0 below.
    const double height = std::min(kDeclaredHeight, stock.paper.height() - stock.origin.y());
    return {QRectF(stock.origin, QSizeF(kDeclaredWidth, std::max(0.0, height))), stock.cell,
            stock.pitch};
}

const std::vector<reports::ReportMember> &labelMembers()
{
    static const std::vector<reports::ReportMember> members = [] {
        std::vector<reports::ReportMember> built;
        for (const LabelLayout &layout : labelLayouts())
            built.push_back(memberOf(layout));
        return built;
    }();
    return members;
}

// Same matching as findLabelLayout(), but over the printable members; the pointer likewise stays
// valid, as the list is static.
const reports::ReportMember *findLabelMember(const QString &procedure)
{
    for (const reports::ReportMember &member : labelMembers())
        if (member.procedure.compare(procedure, Qt::CaseInsensitive) == 0)
            return &member;
    return nullptr;
}

} // namespace vantrel::labels
