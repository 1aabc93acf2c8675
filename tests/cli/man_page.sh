#!/usr/bin/env bash
# The man page built beside the program from the user's guide: it formats without warnings,
# documents every option of the command line and names for --print exactly the printouts the
# program makes: each of them, and none that it does not have.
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

# A pointer to the user's guide names the page as the guide titles it, never by the name of
# its file ("See csv."), which means nothing to a reader of the manual.
for html in "$(dirname "$vantrel")"/help/html/*.html; do
  name="$(basename "$html" .html)"
  if grep -qiwE -- "see (also )?$name" <<<"$text"; then
    fail "the page points to the guide's page by its file name: $(grep -iwE -- "see (also )?$name" <<<"$text")"
  fi
done

# The printouts --print knows, as its refusal of an unknown name lists them.
refusal="$(QT_QPA_PLATFORM=offscreen "$vantrel" --print NOSUCHPRINTOUT --pdf /dev/null none.vtl 2>&1 || true)"
printouts="$(grep -oE '[A-Z][A-Z0-9]{3,}(REPORT[0-9]?|LIST|[0-9]{4})' <<<"${refusal#*there are}" | sort -u)"
[ "$(wc -l <<<"$printouts")" -ge 25 ] || fail "no list of printouts in: $refusal"
for name in $printouts; do
  grep -q -- "$name" <<<"$text" || fail "printout $name not documented"
done
# Every capitalised printout-like name the page mentions exists; examples included.
for name in $(grep -oE '\b(JUST[A-Z0-9]+|PRINT[A-Z0-9]+|AVERY[0-9]+|[A-Z]+REPORT|[A-Z]{4,}[0-9]{4,})\b' <<<"$text" | sort -u); do
  grep -qx -- "$name" <<<"$printouts" || fail "the page names $name, which --print does not make"
done
