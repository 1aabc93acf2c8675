#pragma once

#include <cstdint>

// A file layer for SQLite that fails on request, for tests: installed as the default,
// it passes every call to the system's layer except the Nth of the chosen kind, which
// fails as a failing disk would. Counting starts when a fault is armed.

namespace vantrel::faults {

enum class Kind { Read, Write, Sync, Lock, DiskFull };

void install(); // once per process; every connection opened afterwards goes through it
void arm(Kind kind, int nth);
void disarm();
bool fired(); // whether the armed fault has happened
const char *name(Kind kind);

} // namespace vantrel::faults
