#!/usr/bin/env bash
# The long fuzzing run: 10^7 executions of every target (or as many as given).
#   scripts/fuzz-long.sh [executions per target, default 10000000] [targets]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
FUZZ_RUNS="${1:-10000000}" exec bash "$root/scripts/fuzz.sh" 0 "$root/build-fuzz" "${2:-csv sheet settings filter record}"
