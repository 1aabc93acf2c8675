#pragma once

#include "data/record/DisplayFormats.h"
#include "data/record/EntryRecord.h"
#include "reports/CellPlacement.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// Report layouts as data, in thousandths of an inch. A layout has a page header and a page
// footer placed from the paper's top-left corner, a detail area, and named bands (detail,
// totals, separators, label cells) that the report prints into the detail area. A band's
// controls are placed from the band's top-left corner. Every printout (short reports,
// listings, the custom report, labels and cards) is one of these; the composer
// (ReportComposer.h) turns a layout and the records printed into pages.

namespace vantrel::reports {

inline const QColor kMaroon{128, 0, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kLightYellow{255, 255, 128};

// A font as the layouts write it: face, size in points, weight and style. "Arial" and
// "Ariel" print in an Arial-metric face (see ReportFonts.h).
struct ReportFont {
    QString face = QStringLiteral("Arial");
    double points = 9;
    int weight = 400; // 400 regular, 700 bold; up to 1000
    bool italic = false;
    QColor color = Qt::black;

    bool bold() const { return weight >= 600; }
    bool operator==(const ReportFont &) const = default;
};

ReportFont arial(double points, bool bold = false, bool italic = false,
                 const QColor &color = Qt::black);

enum class Justify { Left, Center, Right };

// What a text control shows.
enum class Content {
    Fixed,      // its text
    Caption,    // the current caption of a slot, through the control's picture
    FieldValue, // a field of the record being printed, through the control's picture
    PageNumber, // the number of the page being made, counting every page
    Total,      // the sum of a decimal field over the entries printed so far
};

enum class ControlKind { Text, Line, Box, Image };

inline constexpr double kOwnSize = -1; // a width or height that takes the text's extent

struct ReportControl {
    ControlKind kind = ControlKind::Text;
    QRectF rect; // from the band's top-left corner; Line: from its start, rect.size() the run
    // Text
    Content content = Content::Fixed;
    QString text;             // Fixed; Image: the picture file
    int slot = 0;             // Caption
    Field field = Field::TITLE; // FieldValue, Total
    picture::Picture picture; // Caption, FieldValue, Total
    bool hasPicture = false;
    ReportFont font;
    Justify justify = Justify::Left;
    QColor background; // invalid: none
    bool grows = false; // the text wraps at the box's width and the box grows downwards
    // Line, Box
    QColor penColor = Qt::black;
    double penWidth = 3; // thousandths of an inch
    QColor fill;         // Box; invalid: none

    // Builders for the layout tables.
    static ReportControl fixed(double x, double y, double w, double h, const QString &text,
                               const ReportFont &font);
    static ReportControl caption(double x, double y, double w, double h, int slot,
                                 const char *picture, const ReportFont &font);
    static ReportControl value(double x, double y, double w, double h, Field field,
                               const char *picture, const ReportFont &font);
    static ReportControl total(double x, double y, double w, double h, Field field,
                               const char *picture, const ReportFont &font);
    static ReportControl pageNumber(double x, double y, double w, double h, const ReportFont &font);
    static ReportControl line(double x, double y, double w, double h, double penWidth,
                              const QColor &color = Qt::black);
    static ReportControl box(double x, double y, double w, double h, const QColor &border,
                             const QColor &fill);
    static ReportControl image(double x, double y, double w, double h, const QString &file);

    ReportControl &justified(Justify j) { return justify = j, *this; }
    ReportControl &on(const QColor &c) { return background = c, *this; }
    ReportControl &growing() { return grows = true, *this; }
};

struct ReportBand {
    QString name;
    // Page header and footer: from the paper's corner. Bands of the detail area: x and y
    // are not used (the flow places them), width and height are the band's size.
    QRectF rect;
    std::vector<ReportControl> controls;
};

struct ReportLayout {
    QString name;
    double paperWidth = 8500;
    double paperHeight = 11000;
    QRectF detailArea{1000, 2000, 6000, 8000};
    std::optional<ReportBand> pageHeader;
    std::optional<ReportBand> pageFooter;
    std::vector<ReportBand> bands;
    // Printing this band adds the record's values to the totals its layout shows.
    QString totalsCountedBy = QStringLiteral("detail");
    // Labels and cards: the bands are cells placed on this sheet's grid (CellPlacement.h)
    // instead of flowing down the detail area.
    std::optional<CellSheet> cells;

    const ReportBand *band(const QString &bandName) const;
    // The decimal fields whose totals any control of the layout shows.
    std::vector<Field> totalledFields() const;
};

// The page footer of the reports: "Page #" and the page number, right-justified.
ReportBand reportFooter(double y = 10005, double height = 167, double numberY = 10,
                        double numberPoints = 9);

} // namespace vantrel::reports
