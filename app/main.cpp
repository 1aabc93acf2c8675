#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "platform/services/PlatformServices.h"
#include "platform/gui/QtPlatform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (const std::optional<int> status = vantrel::runCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    // The desktop entry's name: the desktop pairs the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.brimwell.Vantrel"));
    // What is left once Qt has taken its own options (-platform, -style, ...).
    const vantrel::WindowStart start = vantrel::windowStart(QCoreApplication::arguments());
    if (start.exitStatus)
        return *start.exitStatus;
    vantrel::gui::QtPlatform desktop;
    vantrel::platform().setHelpFile(QStringLiteral("Zazar.hlp"));
    vantrel::RAVELMONT(start.collection);
    return 0;
}
