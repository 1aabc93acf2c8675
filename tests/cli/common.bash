# Sourced by the command-line tests (their first argument is the program): a fresh folder to
# work in, removed at the end, and `fail` and `run` (the program with no display of any kind).
set -euo pipefail
vantrel="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vantrel" "$@"; }
