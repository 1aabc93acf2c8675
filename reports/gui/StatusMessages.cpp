#include "reports/gui/StatusMessages.h"

#include "platform/gui/Window.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QStatusBar>

namespace vantrel::reports::gui {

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

void showStatusMessages(vantrel::gui::Window &window, std::initializer_list<const char *> focused)
{
    QStatusBar *bar = window.statusBar();
    if (!bar)
        return;
    // The bar is given every message (Qt's status tips, and showMessage); the zone shows it.
    QObject::connect(bar, &QStatusBar::messageChanged, &window,
                     [&window](const QString &message) { window.setStatusText(1, message); });
    for (const char *name : focused)
        if (QWidget *control = window.control(name))
            showStatusTipOnFocus(control, bar);
}

} // namespace vantrel::reports::gui
