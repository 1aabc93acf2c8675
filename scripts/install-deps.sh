#!/usr/bin/env bash
# Installs what Vantrel needs to build, run and test on Debian 12.
# Idempotent and non-interactive. Without root it prints the apt-get line to run instead.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6
  qt6-tools-dev qt6-tools-dev-tools libqt6help6 python3
  libgl1-mesa-dev libglx-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth x11-utils
  poppler-utils
  cups cups-client cups-pdf
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev file python3
  libreoffice-calc-nogui lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Vantrel needs these packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
