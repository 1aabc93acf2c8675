#!/usr/bin/env bash
# Installs what is missing, builds Vantrel with its tests and runs every test; then builds
# the suite again with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into
# build-sanitize and runs it there (VANTREL_SKIP_SANITIZE=1 leaves that out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${VANTREL_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
if [ "${VANTREL_SKIP_SANITIZE:-0}" != 1 ]; then
  status=0
  bash scripts/sanitize.sh || status=$?
  [ "$status" = 0 ] || [ "$status" = 77 ] || exit "$status"
fi
