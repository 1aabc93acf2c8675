#pragma once

#include <benchmark/benchmark.h>

// One main window shared by the window benchmarks: started once, as the program starts, on
// a copy of the generated collection (the benchmarks that save change it), with the settings
// in the benchmark's folder and the scripted desktop services answering every box.

namespace vantrel {
class MainWindow;
}

namespace vantrel::bench {

// The running window, started on first use; nullptr (and the benchmark skipped) when it
// could not start.
MainWindow *mainWindowSession(benchmark::State &state);

// Shuts the window down; main() calls it before the application object goes.
void endMainWindowSession();

// While one lives, the session leaves modal windows open: for a benchmark that answers them.
class ModalsLeftOpen {
public:
    ModalsLeftOpen();
    ~ModalsLeftOpen();
    ModalsLeftOpen(const ModalsLeftOpen &) = delete;
    ModalsLeftOpen &operator=(const ModalsLeftOpen &) = delete;
};

} // namespace vantrel::bench
