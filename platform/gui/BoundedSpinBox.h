#pragma once

#include <QSpinBox>

// A spin box for page numbers and grid sizes: a typed number beyond the limits is taken as the
// nearest limit when it is entered (99 in a box of 1 to 12 becomes 12) instead of being refused
// keystroke by keystroke, and no more than `digits` digits can be typed. A new value is reported
// once it is entered (Enter, leaving the box, the arrows), not at every keystroke.

namespace vantrel::gui {

class BoundedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    BoundedSpinBox(int digits, QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_digits;
};

} // namespace vantrel::gui
