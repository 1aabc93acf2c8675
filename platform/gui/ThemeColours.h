#pragma once

#include <QColor>

class QPalette;
class QWidget;

// The layouts fix some colours (navy captions, red warnings, white panels) that were chosen
// for a light desktop. Under a dark palette each of them is drawn in a counterpart of the
// same hue that keeps the text as legible as the layout meant it.

namespace vantrel::gui {

// The WCAG relative luminance of a colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor &colour);
// The WCAG contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// A palette is dark when its window colour is.
bool isDarkPalette(const QPalette &palette);

// A text colour of a layout for the ground `darkGround`: the same hue, as light as it must be
// to keep the contrast it has on `lightGround` (at least 4.5:1; no more than 7:1, so that the
// hue still shows).
QColor textCounterpart(const QColor &text, const QColor &lightGround, const QColor &darkGround);
// A light fill of a layout under a dark palette: the same hue, its lightness mirrored. A fill
// that is already dark stays.
QColor fillCounterpart(const QColor &fill);

// Gives `widget` the layout's text colour and fill, or their counterparts while the
// application's palette is dark, and again whenever the palette changes.
void followTheme(QWidget *widget, const QColor &text, const QColor &fill);

} // namespace vantrel::gui
