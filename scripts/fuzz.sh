#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [build folder, default build-fuzz]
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

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target csv_fuzzer pcx_fuzzer -j "${FUZZ_JOBS:-4}" >/dev/null

for target in csv pcx; do
  found="$build/corpus/$target"
  mkdir -p "$found" "$build/artifacts"
  "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/${target}-" "$found" "$root/tests/fuzz/corpus/$target"
done
