#include "app/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/gui/QtPlatform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    vantrel::gui::QtPlatform desktop;
    vantrel::platform().setHelpFile(QStringLiteral("Zazar.hlp"));
    vantrel::RAVELMONT();
    return 0;
}
