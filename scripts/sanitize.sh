#!/usr/bin/env bash
# Builds the whole test suite a second time with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into its own folder and runs it; any report fails a test.
#   scripts/sanitize.sh [build folder, default build-sanitize]
# The fuzz targets are left out here: they run with both sanitizers on already.
# Every program of the build carries the settings it needs on any machine
# (tests/sanitizer/SanitizerOptions.cpp); the options below add to them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-sanitize}"
cxx="$(command -v clang++ || true)"
if [ -z "$cxx" ]; then
  echo "clang++ not found: the sanitizer build is skipped" >&2
  exit 77
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_SANITIZE=ON > /dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure --parallel "${JOBS:-$(nproc)}" --label-exclude fuzz
