#!/usr/bin/env bash
# A running copy of the program holds its collection: the command line of another copy
# may export it, but neither replaces it by an import nor rebuilds its keys under it, and
# its refusal names the copy that holds it.
set -euo pipefail
vantrel="$1"
work="$(mktemp -d)"
window=""
cleanup() {
  [ -z "$window" ] || kill -9 "$window" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$vantrel" "$@"; }

printf '""\r\n"Alpha"\r\n"Beta"\r\n' > Coll.csv
run --from-csv Coll.csv > /dev/null || fail "import: exit $?"
mkdir config
printf '[CurrentFile]\nKestrumFile=%s/Coll.VTL\n' "$work" > config/Vantrel.ini

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$vantrel" > window.log 2>&1 &
window=$!
for _ in $(seq 200); do [ -s Coll.VTL.lock ] && break; sleep 0.05; done
[ -s Coll.VTL.lock ] || fail "the window did not take its collection: $(cat window.log)"
before="$(sha256sum < Coll.VTL)"

status=0; run --replace --from-csv Coll.csv 2> err.txt || status=$?
[ "$status" = 1 ] || fail "import onto the open collection: exit $status"
grep -q 'File Is Already Locked' err.txt || fail "import onto the open collection: $(cat err.txt)"
grep -q "process $window" err.txt || fail "the holder is not named: $(cat err.txt)"
[ "$(sha256sum < Coll.VTL)" = "$before" ] || fail "the open collection was replaced"

status=0; run --rebuild-keys Coll.VTL 2> err.txt || status=$?
[ "$status" = 1 ] || fail "key rebuild under the window: exit $status"
grep -q 'File Is Already Locked' err.txt || fail "key rebuild under the window: $(cat err.txt)"

run --to-csv Coll.VTL > /dev/null 2> err.txt || fail "export of the open collection: $(cat err.txt)"
[ "$(wc -l < Coll.CSV)" = 3 ] || fail "export of the open collection: $(wc -l < Coll.CSV) lines"

kill -9 "$window"; wait "$window" 2>/dev/null || true; window=""
# The copy has gone: its lock is taken over and the import goes ahead.
run --replace --from-csv Coll.csv > /dev/null 2> err.txt || fail "import after the copy ended: $(cat err.txt)"
