/*
 * Keeps a layout's fixed colours legible when the desktop turns dark. followTheme() attaches a
 * ThemeFollower, which sets the widget's palette at once and again on each palette change. Fills
 * go through fillCounterpart(), and texts through textCounterpart(), which searches by
 * contrastRatio() against the ground they stand on. The follower computes from the layout's
 * original colours each time, so switching between light and dark does not make them drift.
 */
#include "platform/gui/ThemeColours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <array>
#include <cmath>

namespace vantrel::gui {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

constexpr double kLeastContrast = 4.5;
constexpr double kMostContrast = 7.0;

// The layout's own colours for one widget, and what it takes to keep them legible.
class ThemeFollower : public QObject {
public:
    // The widget becomes the parent, so the follower is deleted with it and m_widget stays valid.
    // apply() is called here because no event announces the palette already in force.
    ThemeFollower(QWidget *widget, const QColor &text, const QColor &fill)
        : QObject(widget), m_widget(widget), m_text(text), m_fill(fill)
    {
        widget->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && (event->type() == QEvent::PaletteChange ||
                                    event->type() == QEvent::ApplicationPaletteChange))
            apply();
        // The event is only observed; the widget must still handle it.
        return false;
    }

private:
    // Sets only what differs, so that the palette change this causes ends here.
    void apply()
    {
        // Judged by the application's palette, because the widget's own may already carry a fill
        // set here.
        const bool dark = isDarkPalette(QApplication::palette());
        QPalette palette = m_widget->palette();
        bool changed = false;
        // Leaves the Disabled group out: greyed text gets its own colour further down, while a
        // fill covers all three groups through setAll.
        const auto set = [&](QPalette::ColorRole role, const QColor &colour) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                if (palette.color(group, role) != colour) {
                    palette.setColor(group, role, colour);
                    changed = true;
                }
            }
        };
        const auto setAll = [&](QPalette::ColorRole role, const QColor &colour) {
            if (palette.color(QPalette::Disabled, role) != colour) {
                palette.setColor(QPalette::Disabled, role, colour);
                changed = true;
            }
            set(role, colour);
        };
        QColor fill = m_fill;
        if (m_fill.isValid()) {
            fill = dark ? fillCounterpart(m_fill) : m_fill;
            setAll(QPalette::Window, fill);
        }
        if (m_text.isValid()) {
            const auto ground = [&](QPalette::ColorRole role) {
                if (role == QPalette::WindowText && fill.isValid())
                    return fill;
                if (role == QPalette::WindowText && m_widget->parentWidget())
                    return m_widget->parentWidget()->palette().color(QPalette::Window);
                return palette.color(QPalette::Active, role);
            };
            // Each text role stands beside the role that gives its ground. WindowText beside
            // itself is a marker that sends ground() to the fill, or to the parent's window
            // colour.
            const std::array<std::pair<QPalette::ColorRole, QPalette::ColorRole>, 3> roles{{
                {QPalette::WindowText, QPalette::WindowText},
                {QPalette::ButtonText, QPalette::Button},
                {QPalette::Text, QPalette::Base},
            }};
            for (const auto &[role, groundRole] : roles) {
                // The contrast to keep is measured on the layout's own fill, or on white where it
                // names none.
                const QColor colour =
                    dark ? textCounterpart(m_text, m_fill.isValid() ? m_fill : QColor(Qt::white),
                                           ground(groundRole))
                         : m_text;
                set(role, colour);
                // A greyed control shows the palette's grey under a dark palette: the
                // layout's colour greyed would vanish into the ground.
                const QColor greyed =
                    dark ? QApplication::palette().color(QPalette::Disabled, role) : m_text;
                if (palette.color(QPalette::Disabled, role) != greyed) {
                    palette.setColor(QPalette::Disabled, role, greyed);
                    changed = true;
                }
            }
        }
        if (changed)
            m_widget->setPalette(palette);
    }

    QWidget *m_widget;
    // An invalid colour means the layout sets none, and apply() leaves those roles alone.
    QColor m_text;
    QColor m_fill;
};

} // namespace

double relativeLuminance(const QColor &colour)
{
    // textCounterpart() passes colours built in HSL, so they are converted first.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21. The order of
    // the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor textCounterpart(const QColor &text, const QColor &lightGround, const QColor &darkGround)
{
    // Navy (0, 0, 128) on white has a contrast of about 16, which is cut to 7.
    const double wanted =
        std::clamp(contrastRatio(text, lightGround), kLeastContrast, kMostContrast);
    const QColor hsl = text.toHsl();
    const double groundLuminance = relativeLuminance(darkGround);
    // The darkest lightness above the ground that reaches the contrast; the lightest when none
    // does.
    QColor best = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), 255);
    // Starts at the text's own lightness, so the result is never darker than the layout's colour,
    // and text already light enough keeps its lightness.
    for (int lightness = hsl.lightness(); lightness <= 255; ++lightness) {
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        // Contrast alone would also accept a colour darker than the ground.
        if (relativeLuminance(candidate) > groundLuminance &&
            contrastRatio(candidate, darkGround) >= wanted) {
            best = candidate;
            break;
        }
    }
    return best.toRgb();
}

QColor fillCounterpart(const QColor &fill)
{
    const QColor hsl = fill.toHsl();
    if (hsl.lightness() < 128)
        return fill;
    // White (255) becomes black (0), and 200 becomes 55. From 128 upwards the result is 127 or
    // less, so it always lands on the dark side.
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), 255 - hsl.lightness()).toRgb();
}

void followTheme(QWidget *widget, const QColor &text, const QColor &fill)
{
    // The pointer is not kept, since the widget owns the follower.
    if (text.isValid() || fill.isValid())
        new ThemeFollower(widget, text, fill);
}

} // namespace vantrel::gui
