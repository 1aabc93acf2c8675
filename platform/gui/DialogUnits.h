#pragma once

#include "platform/gui/Layout.h"

#include <QFont>
#include <QRect>
#include <QSize>

// Dialog units of a font: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height, so a layout keeps
// its proportions whatever the screen and the font.

namespace vantrel::gui {

class DialogUnits {
public:
    DialogUnits();
    explicit DialogUnits(const QFont &font);

    int baseX() const { return m_baseX; } // average character width in pixels
    int baseY() const { return m_baseY; } // character height in pixels

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(const QRect &units) const;
    // Whole dialog units that fit in a pixel extent (rounded down).
    int toUnitsX(int pixels) const;
    int toUnitsY(int pixels) const;
    QSize toUnits(const QSize &pixels) const;

private:
    int m_baseX = 6;
    int m_baseY = 13;
};

// The QFont for a layout's font, on top of `base` (the window's font).
QFont makeFont(const FontSpec &fontWanted, const QFont &base);
// The face used for a face name the layouts give ("MS Sans Serif", "Ariel").
QString faceFor(const QString &layoutFace);

} // namespace vantrel::gui
