#!/usr/bin/env bash
# The long run of the crash harness: kills a writing program at 1,000 random points (or
# as many as given) and checks every collection it leaves.
#   scripts/crash.sh [points, default 1000] [seed]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$root/build}"
cmake --build "$build" --target vantrel_crash_harness -j "${JOBS:-4}" > /dev/null
VANTREL_CRASH_POINTS="${1:-1000}" "$build/tests/vantrel_crash_harness" ${2:+--seed "$2"}
