#!/usr/bin/env bash
# Installs what is missing, builds Vantrel and makes its Debian package in build/
# (build/vantrel_VERSION_ARCH.deb). Install it with: sudo apt install ./build/vantrel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd "${VANTREL_BUILD_DIR:-build}"
cpack -G DEB
ls -1 "$PWD"/vantrel_*.deb
