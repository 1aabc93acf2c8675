#include "app/CommandLine.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (const std::optional<int> status = vantrel::runCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    return 0;
}
