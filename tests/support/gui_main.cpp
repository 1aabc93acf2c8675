#include "platform/gui/Window.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // gtest discovery runs the binary without ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A control or menu item named in the program that its window lacks fails the test
    // that reached it, whatever the build type.
    vantrel::gui::setUnknownControlHandler([](const QString &useName) {
        ADD_FAILURE() << "no control or menu item is named \"" << useName.toStdString() << '"';
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
