#!/usr/bin/env bash
# The desktop pairs a running window with its menu entry by the window's class: the program,
# started on an X server of its own, shows the class the entry's StartupWMClass names.
#   window_class.sh PROGRAM SOURCE_DIR
set -euo pipefail
vantrel="$1"
source_dir="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb xwininfo; do
  command -v "$tool" > /dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh)"
done
work="$(mktemp -d)"
server=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2> /dev/null || true
  [ -n "$server" ] && kill "$server" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wanted="$(sed -n 's/^StartupWMClass=//p' "$source_dir/packaging/example.brimwell.Vantrel.desktop")"
[ -n "$wanted" ] || fail "the desktop entry names no StartupWMClass"

# A display number the server picks itself, so that runs side by side do not collide.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
display=":$(head -n 1 "$work/display")"

cd "$work"
# Under AddressSanitizer, strict string checks take libxkbcommon-x11's strndup of a counted,
# unterminated keymap name (read within its bounds) for an overflow: not ours to check here.
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_CONFIG_HOME="$work/config" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}strict_string_checks=0" "$vantrel" \
  > "$work/program.log" 2>&1 &
program=$!
found=""
for _ in $(seq 1 100); do
  found="$(DISPLAY="$display" xwininfo -root -tree 2> /dev/null | grep "'Vantrel'" || true)"
  [ -n "$found" ] && break
  kill -0 "$program" 2> /dev/null || break
  sleep 0.2
done
[ -n "$found" ] || { cat "$work/program.log" >&2; fail "the main window did not show"; }
grep -q "(\"vantrel\" \"$wanted\")" <<< "$found" || fail "window class: $found (the entry says $wanted)"
exit 0
