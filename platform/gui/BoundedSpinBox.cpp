/*
 * Lets a number outside the limits be typed and corrects it when editing ends, by having
 * validate() call it Intermediate and fixup() move it to the nearest limit.
 */
#include "platform/gui/BoundedSpinBox.h"

#include <algorithm>

namespace vantrel::gui {

BoundedSpinBox::BoundedSpinBox(int digits, QWidget *parent) : QSpinBox(parent), m_digits(digits)
{
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAlignment(Qt::AlignRight);
}

QValidator::State BoundedSpinBox::validate(QString &input, int &pos) const
{
    const QString digits = input.trimmed();
    if (digits.isEmpty())
        return QValidator::Intermediate;
    // Invalid blocks the keystroke itself, as opposed to Intermediate below: with limits 10 to 50
    // and two digits, "4" may stand on the way to "45", but "123" cannot be typed.
    if (digits.size() > m_digits)
        return QValidator::Invalid;
    for (QChar c : digits)
        if (!c.isDigit())
            return QValidator::Invalid;
    const int number = digits.toInt();
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                      : QValidator::Intermediate;
}

void BoundedSpinBox::fixup(QString &input) const
{
    bool ok = false;
    const int number = input.trimmed().toInt(&ok);
    // Nothing typed keeps the value shown; a number beyond a limit becomes that limit.
    input = QString::number(ok ? std::clamp(number, minimum(), maximum()) : value());
}

} // namespace vantrel::gui
