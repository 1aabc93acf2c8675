#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/gui/QtPlatform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (const std::optional<int> status = vantrel::runCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    vantrel::gui::QtPlatform desktop;
    vantrel::platform().setHelpFile(QStringLiteral("Zazar.hlp"));
    vantrel::RAVELMONT();
    return 0;
}
