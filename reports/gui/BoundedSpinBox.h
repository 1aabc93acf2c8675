#pragma once

#include <QSpinBox>

class QStatusBar;

// A spin box for page numbers and grid sizes: a typed number beyond the limits is taken as the
// nearest limit when it is entered (99 in a box of 1 to 12 becomes 12) instead of being refused
// keystroke by keystroke, and no more than `digits` digits can be typed. A new value is reported
// once it is entered (Enter, leaving the box, the arrows), not at every keystroke.

namespace vantrel::reports::gui {

class BoundedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    BoundedSpinBox(int digits, QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_digits;
};

// Shows a control's status tip in `bar` while the control has the focus, as hovering shows it.
void showStatusTipOnFocus(QWidget *control, QStatusBar *bar);

} // namespace vantrel::reports::gui
