/*
 * Holds the short printouts as tables of positions and turns each into a ReportMember that a run
 * can print. layoutTables() writes one ShortReportTable per report, most of them through
 * twoLine(), some with a few rectangles moved afterwards. layoutOf() makes the header, detail band
 * and footer from a table, and shortReports() adds key and filter and keeps the results for the
 * life of the program. Captions stay slot numbers throughout, so a changed caption needs no
 * rebuilding. The lookups by procedure or menu name return pointers into that one list.
 */
#include "reports/ShortReports.h"

#include <optional>

namespace vantrel::reports {

namespace {

constexpr double kOwn = kOwnSize;

// One column of a short report: the field, how it prints and where, and its caption.
struct Column {
    // Slot and field are given separately and have to belong together: the caption is looked up by
    // slot, the value under it by field. A field keeps its slot in every table, such as 1 for
    // TITLE and 3 for ARTIST.
    int slot;
    Field field;
    const char *picture;
    bool bold;
    QRectF value;   // in the detail band
    QRectF caption; // in the page header
    const char *captionPicture = "s9";
};

// The numbers, key and pointers without an initializer are undefined until set, so a new table
// must fill in all of them or start as a copy of a complete one.
struct ShortReportTable {
    const char *procedure;
    KeyId key;
    const char *filter;
    int titleSlot;
    const char *titlePicture = "s9";
    QRectF titleText;
    QRectF titleCaption;
    QRectF captionBox;
    double headerHeight;
    double detailHeight;
    std::vector<Column> columns;
    bool valueTotals = false;
};

ReportFont headingFont()
{
    return arial(14, true, true, kMaroon);
}

ReportLayout layoutOf(const ShortReportTable &table)
{
    ReportLayout layout;
    layout.name = QString::fromLatin1(table.procedure);
    layout.detailArea = QRectF(1000, 2000, 6000, 8000);

    ReportBand header;
    header.name = QStringLiteral("header");
    header.rect = QRectF(1000, 600, 6000, table.headerHeight);
    const QRectF &t = table.titleText;
    const QRectF &c = table.titleCaption;
    header.controls.push_back(ReportControl::fixed(t.x(), t.y(), t.width(), t.height(),
                                                   QStringLiteral("Vantrel sorted by -"), headingFont()));
    header.controls.push_back(ReportControl::caption(c.x(), c.y(), c.width(), c.height(), table.titleSlot,
                                                     table.titlePicture, headingFont()));
    const QRectF &b = table.captionBox;
    // Added ahead of the captions that lie on it; they take the same yellow as their background.
    header.controls.push_back(ReportControl::box(b.x(), b.y(), b.width(), b.height(), Qt::black, kLightYellow));

    ReportBand detail;
    // Two defaults rely on this name: the member's perEntryBands, which makes the run print the
    // band for each entry, and the layout's totalsCountedBy, which adds the entry's values to the
    // totals. Renaming it here alone breaks both links.
    detail.name = QStringLiteral("detail");
    // The height is the room one entry takes: the 8000 of the detail area holds 33 bands of 240 or
    // 17 bands of 469.
    detail.rect = QRectF(0, 0, 6000, table.detailHeight);
    detail.controls.push_back(ReportControl::line(10, 10, 5979, 0, 3));
    for (const Column &column : table.columns) {
        const QRectF &k = column.caption;
        header.controls.push_back(ReportControl::caption(k.x(), k.y(), k.width(), k.height(), column.slot,
                                                         column.captionPicture, arial(9, true))
                                      .on(kLightYellow));
        const QRectF &v = column.value;
        detail.controls.push_back(ReportControl::value(v.x(), v.y(), v.width(), v.height(), column.field,
                                                       column.picture, arial(9, column.bold)));
    }
    layout.pageHeader = header;
    layout.bands.push_back(detail);

    if (table.valueTotals) {
        // This footer starts right at the detail area's lower edge, 2000 + 8000 = 10000, where the
        // default one leaves a gap of 5.
        layout.pageFooter = reportFooter(10000, 198);
        ReportBand totals;
        totals.name = QStringLiteral("totals");
        totals.rect = QRectF(0, 0, 6000, 510);
        const ReportFont bold = arial(9, true);
        // Both rows share their right edges: the labels end at 2969 + 1469 = 2292 + 2146 = 4438,
        // the sums at 4552 + 1083 = 4510 + 1125 = 5635. Right justification then lines the amounts
        // up under each other.
        totals.controls = {
            ReportControl::fixed(2969, 83, 1469, 208, QStringLiteral("Total Value of Software:"), bold)
                .justified(Justify::Right),
            ReportControl::total(4552, 94, 1083, 167, Field::VALUE, "N$14.2B", bold).justified(Justify::Right),
            ReportControl::fixed(2292, 260, 2146, 198, QStringLiteral("Total Purchase Price of Software:"), bold)
                .justified(Justify::Right),
            ReportControl::total(4510, 260, 1125, 198, Field::BUYPRICE, "N$14.2B", bold)
                .justified(Justify::Right),
        };
        layout.bands.push_back(totals);
    } else {
        layout.pageFooter = reportFooter();
    }
    return layout;
}

// The two-line report as JUSTCUSTOM1REPORT has it: line 1 the report's field and a second
// one, line 2 the title and a third.
ShortReportTable twoLine(const char *procedure, KeyId key, const char *filter, Column left,
                        std::optional<Column> right, Column line2Right)
{
    ShortReportTable table;
    table.procedure = procedure;
    table.key = key;
    table.filter = filter;
    table.titleSlot = left.slot;
    table.titleText = QRectF(1052, 313, 2771, 292);
    table.titleCaption = QRectF(3854, 313, 1094, 323);
    table.captionBox = QRectF(21, 813, 5979, 521);
    table.headerHeight = 1406;
    table.detailHeight = 469;
    // The order fixes the indexes by which layoutTables() moves columns later: 0 left, 1 right, 2
    // title, 3 the last one. Without a second field they close up, so the title is 1 and the last
    // one 2.
    table.columns.push_back(left);
    if (right)
        table.columns.push_back(*right);
    table.columns.push_back({1, Field::TITLE, "s45", false, QRectF(63, 281, 3146, 208), QRectF(63, 1104, kOwn, kOwn)});
    table.columns.push_back(line2Right);
    return table;
}

// The second column starts at 3344, so a width here can reach 3344 - 63 = 3281 before the two
// values meet; the widest one used is 3177.
Column left(int slot, Field field, const char *picture, bool bold, double width = 2719)
{
    return {slot, field, picture, bold, QRectF(63, 52, width, 198), QRectF(63, 875, kOwn, kOwn)};
}

Column right(int slot, Field field, const char *picture, double width = 2333)
{
    return {slot, field, picture, false, QRectF(3344, 52, width, 198), QRectF(3344, 865, 854, 208)};
}

// The entry's second line: values at 281 below those of the first line, captions at 1104 in the
// lower half of the caption box.
Column line2(int slot, Field field, const char *picture = "s35", double width = 2688)
{
    return {slot, field, picture, false, QRectF(3344, 281, width, 208), QRectF(3354, 1104, 844, 198)};
}

Column supplierLine2()
{
    return line2(3, Field::ARTIST);
}

std::vector<ShortReportTable> layoutTables()
{
    std::vector<ShortReportTable> all;

    // One-line reports: the title and the supplier side by side.
    ShortReportTable title;
    title.procedure = "JUSTTITLEREPORT";
    title.key = KeyId::TITLEKEYKEY;
    // As in the other tables, the filter tests the field whose caption titleSlot puts in the
    // heading. A new report has to change key, filter and slot together.
    title.filter = "MOV:Deleted = 0 AND MOV:TITLE <> ''";
    title.titleSlot = 1;
    title.titleText = QRectF(1073, 354, 2771, 302);
    title.titleCaption = QRectF(3854, 365, 1073, 323);
    title.captionBox = QRectF(21, 802, 5979, 260);
    title.headerHeight = 1063;
    title.detailHeight = 240;
    title.columns = {
        {1, Field::TITLE, "s45", true, QRectF(52, 52, 3271, 208), QRectF(52, 844, kOwn, kOwn)},
        {3, Field::ARTIST, "s35", false, QRectF(3354, 52, 2688, 208), QRectF(3354, 844, 1073, 198)},
    };
    all.push_back(title);

    // The copy brings the heights 1063 and 240 along. Whatever else differs has to be set below,
    // or the title report's value remains.
    ShortReportTable artist = title;
    artist.procedure = "JUSTARTISTREPORT";
    artist.key = KeyId::ARTISTKEYKEY;
    artist.filter = "MOV:Deleted = 0 AND MOV:ARTIST <> ''";
    artist.titleSlot = 3;
    artist.titleText = QRectF(1052, 344, 2802, 302);
    artist.titleCaption = QRectF(3865, 344, 1083, 323);
    artist.captionBox = QRectF(10, 844, 5979, 260);
    artist.columns = {
        {3, Field::ARTIST, "s35", true, QRectF(52, 52, 2688, 208), QRectF(52, 875, 875, 198)},
        {1, Field::TITLE, "s45", false, QRectF(2740, 52, 3167, 208), QRectF(2740, 875, 1042, 198)},
    };
    all.push_back(artist);

    ShortReportTable category =
        twoLine("JUSTCATEGORYREPORT", KeyId::CATEGORYKEY, "MOV:Deleted = 0 AND MOV:CATEGORY <> ''",
                {2, Field::CATEGORY, "s30", true, QRectF(52, 73, 2333, 198), QRectF(52, 875, 771, 208)},
                std::nullopt, supplierLine2());
    category.titleText = QRectF(1042, 354, 2792, 281);
    category.titleCaption = QRectF(3875, 365, 1083, 323);
    // With no second field, index 1 is the title and index 2 the ARTIST column, each one lower
    // than in the other two-line reports.
    category.columns[1].value = QRectF(52, 281, 3271, 208);
    category.columns[1].caption = QRectF(52, 1104, 802, 198);
    category.columns[2].value = QRectF(3354, 281, 2688, 208);
    all.push_back(category);

    ShortReportTable rating =
        twoLine("JUSTRATINGREPORT", KeyId::LENGTHKEY, "MOV:Deleted = 0 AND MOV:LENGTH <> ''",
                left(7, Field::LENGTH, "s50", true, 3156), right(9, Field::LABEL, "s50", 2573),
                line2(11, Field::ENGINEER, "s50"));
    all.push_back(rating);

    ShortReportTable location =
        twoLine("JUSTLOCATIONREPORT", KeyId::LOCATIONKEY, "MOV:Deleted = 0 AND MOV:LOCATION <> ''",
                left(4, Field::LOCATION, "s80", true, 3125), right(15, Field::LENTTO, "s50", 2552),
                supplierLine2());
    all.push_back(location);

    ShortReportTable date =
        twoLine("JUSTDATEREPORT", KeyId::COPYDATEKEY, "MOV:Deleted = 0 AND MOV:COPYDATE <> ''",
                left(10, Field::COPYDATE, "d2", true, 3115), right(2, Field::CATEGORY, "s80", 2573),
                supplierLine2());
    // Slot 10 holds 15 characters: the heading is moved left to make room for them.
    date.titleText = QRectF(729, 292, 2760, 292);
    // The text now ends at 729 + 2760 = 3489, just before the caption at 3510, which is 1771 wide
    // instead of 1094.
    date.titleCaption = QRectF(3510, 302, 1771, 323);
    date.titlePicture = "s15";
    // The column's own caption needs the same room: a fixed width of 1292 replaces the text's own
    // size, and s15 replaces the default s9.
    date.columns[0].caption = QRectF(63, 875, 1292, 198);
    date.columns[0].captionPicture = "s15";
    all.push_back(date);

    all.push_back(twoLine("JUSTMEDIAREPORT", KeyId::MEDIAKEY, "MOV:Deleted = 0 AND MOV:MEDIA <> ''",
                          left(5, Field::MEDIA, "s80", true, 3156), right(4, Field::LOCATION, "s80", 2563),
                          supplierLine2()));
    all.push_back(twoLine("JUSTLABELREPORT", KeyId::LABELKEY, "MOV:Deleted = 0 AND MOV:LABEL <> ''",
                          left(9, Field::LABEL, "s35", true, 3177), right(2, Field::CATEGORY, "s30"),
                          supplierLine2()));
    all.push_back(twoLine("JUSTCUSTOM1REPORT", KeyId::CUSTOM1KEY, "MOV:Deleted = 0 AND MOV:CUSTOM1 <> ''",
                          left(17, Field::CUSTOM1, "s35", true), right(2, Field::CATEGORY, "s30"),
                          supplierLine2()));
    all.push_back(twoLine("JUSTCUSTOM2REPORT", KeyId::CUSTOM2KEY, "MOV:Deleted = 0 AND MOV:CUSTOM2 <> ''",
                          left(18, Field::CUSTOM2, "s35", true), right(2, Field::CATEGORY, "s30"),
                          supplierLine2()));

    ShortReportTable lentTo =
        twoLine("JUSTLENTTOREPORT", KeyId::LENTTOKEY, "MOV:Deleted = 0 AND MOV:LENTTO <> ''",
                left(15, Field::LENTTO, "s50", false), right(4, Field::LOCATION, "s80", 2583),
                line2(5, Field::MEDIA, "s80", 2604));
    // The value takes its text's own extent instead of a fixed box. moveTop() then lowers the
    // second value from 52 to the same 83 without changing its size.
    lentTo.columns[0].value = QRectF(63, 83, kOwn, kOwn);
    lentTo.columns[1].value.moveTop(83);
    all.push_back(lentTo);

    ShortReportTable lendDate =
        twoLine("JUSTLENDDATEREPORT", KeyId::FIELD16KEY, "MOV:Deleted = 0 AND MOV:LENDDATE <> ''",
                left(16, Field::LENDDATE, "D2", false), right(15, Field::LENTTO, "s50", 2531),
                supplierLine2());
    lendDate.columns[0].value = QRectF(73, 73, kOwn, kOwn);
    lendDate.columns[1].value.moveTop(83);
    all.push_back(lendDate);

    ShortReportTable value =
        twoLine("JUSTVALUEREPORT", KeyId::VALUEKEY, "MOV:Deleted = 0 AND MOV:VALUE <> ''",
                left(8, Field::VALUE, "N$14.2B", true), right(14, Field::BUYPRICE, "N$14.2B"),
                supplierLine2());
    // This one switch gives the layout its totals band and the other footer, and makes
    // shortReports() name that band as the one printed after the last entry.
    value.valueTotals = true;
    all.push_back(value);
    return all;
}

} // namespace

const std::vector<ReportMember> &shortReports()
{
    // Built on the first call and kept until the program ends, so the member reference inside a
    // ReportRun and the pointers from the lookups stay valid.
    static const std::vector<ReportMember> members = [] {
        std::vector<ReportMember> built;
        for (const ShortReportTable &table : layoutTables()) {
            ReportMember member;
            member.procedure = QString::fromLatin1(table.procedure);
            member.key = table.key;
            member.filter = QString::fromLatin1(table.filter);
            member.layout = layoutOf(table);
            // Must equal the name layoutOf() gives the band it adds under the same switch.
            if (table.valueTotals)
                member.afterLastBand = QStringLiteral("totals");
            built.push_back(std::move(member));
        }
        return built;
    }();
    return members;
}

const ReportMember *findShortReport(const QString &procedure)
{
    return findMember(shortReports(), procedure);
}

const ReportMember *shortReportOfMenuItem(const QString &useName)
{
    // The buy-date report's menu item has always had a name of its own.
    if (useName == QLatin1String("?JUSTLENTDATEREPORT"))
        return findShortReport(QStringLiteral("JUSTLENDDATEREPORT"));
    if (!useName.startsWith(QLatin1Char('?')))
        return nullptr;
    // "?JUSTVALUEREPORT" looks up "JUSTVALUEREPORT", in any case of letters. The exception above
    // is matched in exact case; without it this line would look for JUSTLENTDATEREPORT, which no
    // table has.
    return findShortReport(useName.mid(1));
}

} // namespace vantrel::reports
