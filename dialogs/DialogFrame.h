#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;

// A plain dialog for small windows that need none of the event model of
// platform/gui/Window.h (a progress counter, say): children placed in dialog
// units of the window's font, x = average letter width / 4, y = font height / 8,
// so the window keeps its proportions on every screen. Windows with events and
// bound variables are built from a WindowSpec instead.

namespace vantrel {

inline constexpr int kAutoSize = -1; // width or height: the control's natural size

inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};

QFont layoutFont(const QString &face, int points, bool bold = false, bool italic = false);

// A frame drawn behind other controls. Bevels are in pixels: positive raised,
// negative sunken; the inner bevel is drawn just inside the outer one.
class BevelPanel : public QWidget {
public:
    BevelPanel(QWidget *parent, int outerBevel, int innerBevel = 0, const QColor &fill = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_outer;
    int m_inner;
    QColor m_fill;
};

class DialogFrame : public QDialog {
public:
    // `label` names the layout (it becomes the window's objectName); the size is the
    // client area in dialog units of `font`.
    DialogFrame(QWidget *parent, const QString &label, int width, int height, const QFont &font);

    double unitX() const { return m_unitX; }
    double unitY() const { return m_unitY; }

    // Places a child in dialog units; kAutoSize takes its natural size.
    void place(QWidget *widget, int x, int y, int width = kAutoSize, int height = kAutoSize);

    // A fixed text. An invalid colour keeps the style's; an invalid background is transparent.
    QLabel *addText(const QString &useName, int x, int y, int width, int height,
                    const QString &text, const QFont &font, const QColor &color = {},
                    const QColor &background = {}, Qt::Alignment align = Qt::AlignLeft);
    QPushButton *addButton(const QString &useName, int x, int y, int width, int height,
                           const QString &text);
    BevelPanel *addPanel(int x, int y, int width, int height, int outerBevel, int innerBevel = 0,
                         const QColor &fill = {});

private:
    double m_unitX;
    double m_unitY;
    std::vector<BevelPanel *> m_panels;
};

} // namespace vantrel
