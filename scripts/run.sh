#!/usr/bin/env bash
# Installs what is missing, builds Vantrel and starts it in the folder this script was run
# from: a first start makes its new collection there, as the installed program would, and
# relative file names given to it mean what they mean in that folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build="${VANTREL_BUILD_DIR:-build}"
case "$build" in
  /*) ;;
  *) build="$root/$build" ;; # as build.sh takes it: from the checkout
esac
exec "$build/vantrel" "$@"
