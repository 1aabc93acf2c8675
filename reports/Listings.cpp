/*
 * Builds the definitions of three title-ordered listings and finds them by name. Each builder
 * starts from the shared member, which fixes key, filter and footer, then sets the detail area, a
 * page header and one detail band, and appends its own controls to both. Positions are plain
 * numbers in thousandths of an inch, so a caption and the value below it line up only because
 * their numbers agree. The finished definitions sit in one constant list built on first use, and
 * both look-ups search that list.
 */
#include "reports/Listings.h"

namespace vantrel::reports {

namespace {

// Passed in the width and height places of a control that declares no measurements of its own.
constexpr double kOwn = kOwnSize;

ReportFont headingFont()
{
    return arial(14, true, true, kMaroon);
}

// The procedure name doubles as the layout's name, and it is the name findListing searches for.
// The filter leaves deleted entries out of all three listings. The detail area, header and bands
// are still unset here, so each builder has to add them.
ReportMember listingMember(const char *procedure)
{
    ReportMember member;
    member.procedure = QString::fromLatin1(procedure);
    member.key = KeyId::TITLEKEYKEY;
    member.filter = QStringLiteral("MOV:Deleted = 0");
    member.layout.name = member.procedure;
    member.layout.pageFooter = reportFooter();
    return member;
}

// The band starts 600 down the paper, so 600 plus its height has to stay above the caller's detail
// area: 600 + 833 = 1433 against 2000 for the title list, 600 + 1750 = 2350 against 2500 for the
// title report. The box goes in last, and callers append their column captions after it, because a
// filled box painted later would cover them.
ReportBand pageHeader(double height, QRectF titleText, QRectF titleCaption, QRectF captionBox)
{
    ReportBand header;
    header.name = QStringLiteral("header");
    header.rect = QRectF(1000, 600, 6000, height);
    header.controls = {
        ReportControl::fixed(titleText.x(), titleText.y(), titleText.width(), titleText.height(),
                             QStringLiteral("Vantrel sorted by -"), headingFont()),
        ReportControl::caption(titleCaption.x(), titleCaption.y(), titleCaption.width(),
                               titleCaption.height(), 1, "s9", headingFont()),
        ReportControl::box(captionBox.x(), captionBox.y(), captionBox.width(), captionBox.height(),
                           Qt::black, kLightYellow),
    };
    return header;
}

// Starts the band with a rule near its top edge, which divides an entry from what stands above it.
// Callers append their values below the rule and choose a height that reaches past the lowest of
// them.
ReportBand detailBand(double height)
{
    ReportBand detail;
    detail.name = QStringLiteral("detail");
    detail.rect = QRectF(0, 0, 6000, height);
    detail.controls.push_back(ReportControl::line(10, 10, 5979, 0, 3));
    return detail;
}

ReportMember titleList()
{
    ReportMember member = listingMember("PRINTTITLELIST");
    // Ungrown bands of 302 fit 26 times into this height of 8000, since 26 x 302 = 7852.
    member.layout.detailArea = QRectF(1000, 2000, 6000, 8000);
    ReportBand header = pageHeader(833, QRectF(1052, 94, 2760, 313), QRectF(3833, 104, 1115, 323),
                                   QRectF(10, 521, 5979, 271));
    header.controls.push_back(
        ReportControl::caption(63, 563, kOwn, kOwn, 1, "s9", arial(10)).on(kLightYellow));
    member.layout.pageHeader = header;
    // The title ends at 63 + 208 = 271, which leaves 31 of the band free before the next entry's
    // rule.
    ReportBand detail = detailBand(302);
    detail.controls.push_back(
        ReportControl::value(52, 63, 5865, 208, Field::TITLE, "s100", arial(10, true, true)));
    member.layout.bands.push_back(detail);
    return member;
}

ReportMember titleReviewReport()
{
    ReportMember member = listingMember("TITLEREVIEWREPORT");
    member.layout.detailArea = QRectF(1000, 2000, 6000, 8000);
    // The two column captions appended below start at 52 and 3354, the same left edges as the
    // title and artist values in the detail band. Move a column in both bands together.
    ReportBand header = pageHeader(1063, QRectF(1031, 240, 2792, 313), QRectF(3833, 240, 1135, 323),
                                   QRectF(21, 802, 5979, 260));
    header.controls.push_back(
        ReportControl::caption(52, 844, kOwn, kOwn, 1, "s9", arial(9, true)).on(kLightYellow));
    header.controls.push_back(
        ReportControl::caption(3354, 844, 813, 198, 3, "s9", arial(9, true)).on(kLightYellow));
    member.layout.pageHeader = header;
    // The height is the end of the notes box, 427 + 94 = 521. Change these numbers together, or
    // the band no longer ends where the notes do.
    ReportBand detail = detailBand(521);
    detail.controls.push_back(
        ReportControl::value(52, 52, 3271, 208, Field::TITLE, "s45", arial(9, true)));
    detail.controls.push_back(
        ReportControl::value(3354, 52, 2635, 208, Field::ARTIST, "s35", arial(9)));
    detail.controls.push_back(
        ReportControl::fixed(219, 250, kOwn, kOwn, QStringLiteral("Notes:"), arial(8, true, true)));
    // Declared down to the band's end: empty notes leave the band at its height.
    detail.controls.push_back(
        ReportControl::value(208, 427, 5646, 94, Field::CONTENTS, nullptr, arial(8, false, true))
            .growing());
    member.layout.bands.push_back(detail);
    return member;
}

// Sets captions and values from two separate tables, five rows of three columns plus a last row.
// Nothing in the code ties a caption to its value, so a field that is moved, added or removed
// needs the same change in both tables.
ReportMember titleReport()
{
    ReportMember member = listingMember("TITLEREPORT");
    member.layout.detailArea = QRectF(1000, 2500, 6000, 7198);
    ReportBand header = pageHeader(1750, QRectF(1052, 104, 2760, 323), QRectF(3833, 125, 1125, 323),
                                   QRectF(10, 542, 5979, 1198));
    // The captions stand over their fields' columns, in the rows of the fields.
    struct Caption {
        int slot;
        QRectF rect;
        // Aligns the text to the right edge of its rectangle, so these rows give a real width
        // instead of kOwn.
        bool right;
        // Used by the rows that name no picture; only slot 10 brings a wider one.
        const char *picture = "s9";
    };
    // Right-hand captions mostly end at about 5938, as the values below them do: slot 11 at 5073 +
    // 865 and the engineer at 4844 + 1094 both give 5938. When a width changes, shift the left
    // edge by the same amount to keep that line.
    const Caption captions[] = {
        {1, QRectF(63, 563, kOwn, kOwn), false},
        {3, QRectF(2583, 563, kOwn, kOwn), false},
        {8, QRectF(4823, 563, 1125, 208), true},
        {2, QRectF(63, 750, 667, 208), false},
        {9, QRectF(2583, 750, 938, 208), false},
        {11, QRectF(5073, 760, 865, 188), true},
        {4, QRectF(63, 938, kOwn, kOwn), false},
        {5, QRectF(2583, 938, 1083, 198), false},
        {6, QRectF(4854, 948, 1083, 198), true},
        {13, QRectF(63, 1135, kOwn, kOwn), false},
        {17, QRectF(2583, 1135, kOwn, kOwn), false},
        {12, QRectF(4542, 1135, 1396, 198), true},
        {10, QRectF(63, 1333, kOwn, kOwn), false, "s15"},
        {18, QRectF(2583, 1333, kOwn, kOwn), false},
        {14, QRectF(4604, 1333, 1333, 198), true},
    };
    for (const Caption &c : captions) {
        ReportControl control =
            ReportControl::caption(c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), c.slot,
                                   c.picture, arial(9, true))
                .on(kLightYellow);
        if (c.right)
            control.justified(Justify::Right);
        header.controls.push_back(control);
    }
    // The last row's caption stands under the box's yellow, ending at the right column's edge.
    header.controls.push_back(ReportControl::caption(5219, 1500, 719, 198, 7, "s9", arial(9, true))
                                  .justified(Justify::Right));
    member.layout.pageHeader = header;

    // The height equals the end of the last text, 1479 + 104 = 1583.
    ReportBand detail = detailBand(1583);
    struct Value {
        Field field;
        QRectF rect;
        const char *picture;
        bool right = false;
        bool bold = false;
    };
    // Holds the values that have a picture and a fixed rectangle. The two long texts, CONTENTS and
    // SONGS, are added separately below because they wrap and grow.
    const Value values[] = {
        {Field::TITLE, QRectF(63, 73, 2417, 208), "s45", false, true},
        {Field::ARTIST, QRectF(2583, 73, 2146, 167), "s80"},
        {Field::VALUE, QRectF(4927, 63, 1010, 198), "N$14.2B", true},
        {Field::CATEGORY, QRectF(63, 250, 2406, 208), "s80"},
        {Field::LABEL, QRectF(2583, 250, 2135, 167), "s35"},
        {Field::ENGINEER, QRectF(4844, 250, 1094, 167), "s20", true},
        {Field::LOCATION, QRectF(63, 427, 2417, 198), "s80"},
        {Field::MEDIA, QRectF(2583, 427, 1813, 198), "s35"},
        {Field::RATING, QRectF(4563, 417, 1375, 198), "s30", true},
        {Field::CONDITION, QRectF(63, 594, 2396, 198), "s80"},
        {Field::CUSTOM1, QRectF(2583, 594, 1823, 198), "s35"},
        {Field::PRODUCER, QRectF(4500, 594, 1438, 198), "s80", true},
        {Field::COPYDATE, QRectF(63, 760, 2396, 198), "d2"},
        {Field::CUSTOM2, QRectF(2583, 771, 1844, 198), "s35"},
        {Field::BUYPRICE, QRectF(4594, 760, 1344, 167), "N$14.2B", true},
        {Field::LENGTH, QRectF(4552, 938, 1385, 198), "s25", true},
    };
    for (const Value &v : values) {
        ReportControl control =
            ReportControl::value(v.rect.x(), v.rect.y(), v.rect.width(), v.rect.height(), v.field,
                                 v.picture, arial(9, v.bold));
        if (v.right)
            control.justified(Justify::Right);
        detail.controls.push_back(control);
    }
    const ReportFont label = arial(8, true, true);
    const ReportFont text = arial(8, false, true);
    detail.controls.push_back(
        ReportControl::fixed(219, 969, kOwn, kOwn, QStringLiteral("Notes:"), label));
    // Each growing text is declared down to what stands below it: "Extras:" and the system
    // requirements move down by what the notes grow, the band by what both grow.
    detail.controls.push_back(
        ReportControl::value(208, 1135, 5615, 115, Field::CONTENTS, nullptr, text).growing());
    // The notes are declared from 1135 to 1250, exactly where this label starts. Notes that need
    // 400 instead of 115 grow by 285, so the label moves to 1535, the text under it from 1479 to
    // 1764, and the band ends at 1868.
    detail.controls.push_back(
        ReportControl::fixed(208, 1250, kOwn, kOwn, QStringLiteral("Extras:"), label));
    detail.controls.push_back(
        ReportControl::value(219, 1479, 5615, 104, Field::SONGS, nullptr, text).growing());
    member.layout.bands.push_back(detail);
    return member;
}

} // namespace

// Built on the first call and constant from then on, so references and pointers into the list stay
// good for the rest of the run.
const std::vector<ReportMember> &listings()
{
    static const std::vector<ReportMember> members = {titleList(), titleReport(),
                                                      titleReviewReport()};
    return members;
}

const ReportMember *findListing(const QString &procedure)
{
    return findMember(listings(), procedure);
}

// Drops the leading "?" and searches for the rest: "?TITLEREPORT" finds "TITLEREPORT". A name
// without the "?" gives nullptr, even if a listing is called that.
const ReportMember *listingOfMenuItem(const QString &useName)
{
    if (!useName.startsWith(QLatin1Char('?')))
        return nullptr;
    return findListing(useName.mid(1));
}

} // namespace vantrel::reports
