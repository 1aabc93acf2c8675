#!/usr/bin/env bash
# The man page built beside the program from the user's guide: it formats without warnings
# and documents every option of the command line.
set -euo pipefail
vantrel="$1"
page="$(dirname "$vantrel")/help/vantrel.1"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -s "$page" ] || fail "no man page at $page"
if ! command -v groff >/dev/null; then
  echo "groff not installed: formatting not checked"
  exit 77
fi
warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warnings: $warnings"
text="$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')"
# Every option the program's own --help names.
options="$(QT_QPA_PLATFORM=offscreen "$vantrel" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u)"
[ -n "$options" ] || fail "no options in --help"
for option in $options; do
  grep -q -- "$option" <<<"$text" || fail "option $option not documented"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
  grep -q "^$section" <<<"$text" || fail "section $section missing"
done
