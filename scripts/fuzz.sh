#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [build folder, default build-fuzz] [targets]
# FUZZ_RUNS=N runs each target for N executions instead (scripts/fuzz-long.sh).
# Seeds come from tests/fuzz/corpus/<name>; new inputs go to the build folder, so the
# committed corpus only changes by hand. Exits 77 (skipped) when clang++ is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"

cxx="${FUZZ_CXX:-$(command -v clang++ || true)}"
if [ -z "$cxx" ]; then
  echo "clang++ not found: fuzzing skipped" >&2
  exit 77
fi

if [ "${FUZZ_STEP:-}" != run ] && [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_FUZZ=ON >/dev/null
fi
targets="${3:-csv sheet settings filter record pcx wmf picture}"
# FUZZ_STEP=build only builds, FUZZ_STEP=run only runs (ctest builds once, then runs the
# targets side by side).
if [ "${FUZZ_STEP:-}" != run ]; then
  for target in $targets; do
    cmake --build "$build" --target "${target}_fuzzer" -j "${FUZZ_JOBS:-4}" >/dev/null
  done
fi
[ "${FUZZ_STEP:-}" != build ] || exit 0

if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); else limit=(-max_total_time="$seconds"); fi
# A slow input is a finding like a crash: one input may take FUZZ_TIMEOUT seconds (default 3);
# the WMF fuzzer also aborts by itself on an input slower than a second.
for target in $targets; do
  found="$build/corpus/$target"
  mkdir -p "$found" "$build/artifacts"
  dict=()
  [ ! -f "$root/tests/fuzz/$target.dict" ] || dict=(-dict="$root/tests/fuzz/$target.dict")
  "$build/tests/fuzz/${target}_fuzzer" "${limit[@]}" "${dict[@]}" -print_final_stats=1 \
    -timeout="${FUZZ_TIMEOUT:-3}" -report_slow_units=1 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/${target}-" "$found" "$root/tests/fuzz/corpus/$target"
done
