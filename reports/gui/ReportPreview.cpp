#include "reports/gui/ReportPreview.h"

#include "reports/gui/PreviewWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

namespace vantrel::reports::gui {

bool REPORTPREVIEW(const StoredPages &pages, QWidget *parent)
{
    PreviewWindow window(pages, parent);
    // Modal like every window the report run opens: the main window waits for the choice.
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&window, &PreviewWindow::closed, &loop, &QEventLoop::quit);
    // Maximised; the screen's working area too, for desktops without a window manager to
    // carry out the maximising.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    loop.exec();
    return window.printChosen();
}

} // namespace vantrel::reports::gui
