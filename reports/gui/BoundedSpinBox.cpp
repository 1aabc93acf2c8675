#include "reports/gui/BoundedSpinBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>

namespace vantrel::reports::gui {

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

namespace {

class FocusStatusTip : public QObject {
public:
    FocusStatusTip(QWidget *control, QStatusBar *bar) : QObject(control), m_bar(bar) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !m_bar)
            return false;
        // The focus coming back with the window (after a dialog or a menu) is no move of the
        // user's: a message shown meanwhile ("Saved ... as a PDF") stays until one is made.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool returned =
            reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (!returned || m_bar->currentMessage().isEmpty())
            m_bar->showMessage(static_cast<QWidget *>(watched)->statusTip());
        return false;
    }

private:
    QPointer<QStatusBar> m_bar;
};

} // namespace

void showStatusTipOnFocus(QWidget *control, QStatusBar *bar)
{
    auto *filter = new FocusStatusTip(control, bar);
    control->installEventFilter(filter);
    // A spin box's focus sits in its line edit.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        for (QWidget *child : spin->findChildren<QWidget *>())
            child->installEventFilter(filter);
}

} // namespace vantrel::reports::gui
