#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line. Conversions, repairs, printouts (app/PrintCommand.h), --help and
// --version run without a window and need no display:
//   vantrel [--replace] [--encoding ENC] --to-csv FILE.vtl... | --from-csv FILE.csv...
//   vantrel --rebuild-keys FILE.vtl...
// Each option is a row of the table in CommandLine.cpp, which --help is made from.
// Otherwise the window starts, on the collection named by the one argument left once Qt
// has taken its own options (-platform, -style, ...).

namespace vantrel {

// The exit status when the arguments ask for work without the window (0 when it all
// succeeded, 1 otherwise); nothing when the window is to start.
std::optional<int> runCommandLine(int argc, char **argv);

// What the window starts with: the collection named on the command line (empty: the one
// used last). An exit status instead when the arguments cannot start it (reported on
// standard error).
struct WindowStart {
    QString collection;
    std::optional<int> exitStatus;
};
// `arguments` as QCoreApplication::arguments() gives them, the program's name first.
WindowStart windowStart(const QStringList &arguments);

} // namespace vantrel
