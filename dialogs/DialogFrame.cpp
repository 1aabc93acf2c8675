/*
 * Builds fixed-size dialogs whose measures are given in units taken from the font, so a layout
 * grows with its text. The frame's constructor measures the font and sets both unit sizes; the add
 * methods create a child, set it up and have place turn its units into pixels. Bevelled panels are
 * painted here too and are kept behind the other controls.
 */
#include "dialogs/DialogFrame.h"

#include "dialogs/Pictures.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

namespace vantrel {

QFont layoutFont(const QString &face, int points, bool bold, bool italic)
{
    // Faces the layouts name but this system may lack ("MS Sans Serif", "Ariel") fall
    // back to an Arial-metric face, which keeps the texts within their windows.
    QFont font;
    font.setFamilies({face, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

BevelPanel::BevelPanel(QWidget *parent, int outerBevel, int innerBevel, const QColor &fill)
    : QWidget(parent), m_outer(outerBevel), m_inner(innerBevel), m_fill(fill)
{}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect area = rect();
    if (m_fill.isValid())
        painter.fillRect(area, m_fill);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // A positive depth looks raised, with light at the top left; a negative one swaps the colours
    // and looks sunken; zero draws nothing. Each ring shrinks `area`, so a depth of -2 draws two
    // rings and the inner bevel starts where the outer one ended.
    auto bevel = [&](int depth) {
        const QColor topLeft = depth > 0 ? light : dark;
        const QColor bottomRight = depth > 0 ? dark : light;
        for (int i = 0; i < std::abs(depth) && area.width() > 1 && area.height() > 1; ++i) {
            painter.setPen(topLeft);
            painter.drawLine(area.topLeft(), area.topRight());
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(area.bottomLeft(), area.bottomRight());
            painter.drawLine(area.topRight(), area.bottomRight());
            area.adjust(1, 1, -1, -1);
        }
    };
    bevel(m_outer);
    bevel(m_inner);
}

DialogFrame::DialogFrame(QWidget *parent, const QString &label, int width, int height,
                         const QFont &font)
    : QDialog(parent)
{
    setObjectName(label);
    setFont(font);
    setWindowIcon(pictureIcon("dareveda.ico"));
    // The average width of the letters, as the dialog units of the system are measured:
    // some fonts state an average in their tables far below what their text needs.
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the
    // font height. Letters averaging 8 pixels and a height of 16 make both units 2, so a window of
    // 240 by 160 becomes 480 by 320 pixels.
    m_unitX = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    m_unitY = metrics.height() / 8.0;
    setFixedSize(int(std::lround(width * m_unitX)), int(std::lround(height * m_unitY)));
}

void DialogFrame::place(QWidget *widget, int x, int y, int width, int height)
{
    // The natural size is already in pixels and is not scaled. It depends on text and font, so
    // both must be set before a widget is placed.
    const QSize natural = widget->sizeHint();
    const int w = width == kAutoSize ? natural.width() : int(std::lround(width * m_unitX));
    const int h = height == kAutoSize ? natural.height() : int(std::lround(height * m_unitY));
    widget->setGeometry(int(std::lround(x * m_unitX)), int(std::lround(y * m_unitY)), w, h);
}

QLabel *DialogFrame::addText(const QString &useName, int x, int y, int width, int height,
                             const QString &text, const QFont &font, const QColor &color,
                             const QColor &background, Qt::Alignment align)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(useName);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    QPalette palette = label->palette();
    if (color.isValid())
        palette.setColor(QPalette::WindowText, color);
    // A label shows its Window colour only with auto-fill on. Without a valid background it stays
    // transparent and the panel behind it shows.
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    place(label, x, y, width, height);
    return label;
}

QPushButton *DialogFrame::addButton(const QString &useName, int x, int y, int width, int height,
                                    const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(useName);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // whichever has the focus.
    button->setAutoDefault(false);
    place(button, x, y, width, height);
    return button;
}

BevelPanel *DialogFrame::addPanel(int x, int y, int width, int height, int outerBevel,
                                  int innerBevel, const QColor &fill)
{
    auto *panel = new BevelPanel(this, outerBevel, innerBevel, fill);
    place(panel, x, y, width, height);
    // Panels lie behind every other control, in the order they were added.
    m_panels.push_back(panel);
    // Lowering runs from newest to oldest, so the oldest panel ends up at the very bottom.
    // Lowering just the new panel would put it beneath the earlier ones.
    for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it)
        (*it)->lower();
    return panel;
}

} // namespace vantrel
