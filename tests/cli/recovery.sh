#!/usr/bin/env bash
# Collections a crash or another tool left behind, from the command line: a lock left
# over, keys to rebuild, a pipe, a save cut short by a kill, the work files of a killed
# import, a full disk and a read-only folder.
set -euo pipefail
vantrel="$1"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# KEEP_GOING=1 reports every failure instead of stopping at the first.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); [ "${KEEP_GOING:-0}" = 1 ] || exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$vantrel" "$@"; }
count() { sqlite3 "$1" 'select count(*) from entry'; }

printf '""\r\n"Alpha","Cat"\r\n"Beta","Cat"\r\n' > Small.csv
run --from-csv Small.csv > /dev/null || fail "first import: exit $?"
[ "$(count Small.VTL)" = 3 ] || fail "first import: $(count Small.VTL) records"

# A lock file that cannot be verified, older than the recovery time, is taken over.
: > Small.VTL.lock
touch -d '1 minute ago' Small.VTL.lock
run --replace --from-csv Small.csv > /dev/null 2> err.txt || fail "stale lock: $(cat err.txt)"
[ ! -e Small.VTL.lock ] || fail "the stale lock was kept"

# Keys to rebuild: the export needs none, --rebuild-keys repairs them.
sqlite3 Small.VTL 'drop index entry_titlekeykey'
run --to-csv Small.VTL > /dev/null 2> err.txt || fail "export without a key: $(cat err.txt)"
[ "$(wc -l < Small.CSV)" = 3 ] || fail "export without a key: $(wc -l < Small.CSV) lines"
run --rebuild-keys Small.VTL > out.txt 2> err.txt || fail "--rebuild-keys: $(cat err.txt)"
grep -q 'keys rebuilt' out.txt || fail "--rebuild-keys said: $(cat out.txt)"
[ "$(sqlite3 Small.VTL "select count(*) from sqlite_schema where name = 'entry_titlekeykey'")" = 1 ] ||
  fail "the key was not rebuilt"
# List strings another program left blank are derived by the rebuild; the header stays blank.
sqlite3 Small.VTL "update entry set titlekey = '', artistkey = ''"
run --rebuild-keys Small.VTL > /dev/null 2> err.txt || fail "--rebuild-keys of blank list strings: $(cat err.txt)"
[ "$(sqlite3 Small.VTL "select group_concat(titlekey || '|' || artistkey, ';') from (select * from entry order by rowid)")" = \
  "|;Alpha ()|;Beta ()|" ] || fail "list strings: $(sqlite3 Small.VTL 'select titlekey, artistkey from entry')"
status=0; run --rebuild-keys Small.csv 2> err.txt || status=$?
[ "$status" = 1 ] || fail "--rebuild-keys of a text file: exit $status"
grep -q 'Invalid Record Declaration' err.txt || fail "--rebuild-keys of a text file: $(cat err.txt)"

# A pipe is refused at once, as source of either direction.
mkfifo Pipe.vtl Pipe.csv
status=0; run --to-csv Pipe.vtl 2> err.txt || status=$?
[ "$status" = 1 ] || fail "pipe export: exit $status (124 is a hang)"
grep -q 'not a regular file' err.txt || fail "pipe export: $(cat err.txt)"
status=0; run --from-csv Pipe.csv 2> err.txt || status=$?
[ "$status" = 1 ] || fail "pipe import: exit $status (124 is a hang)"

# A save killed in the middle leaves its journal: a reading open rolls it back.
seq 1 3000 | awk 'BEGIN { printf "\"\"\r\n" } { printf "\"Alpha %d\"\r\n", $1 }' > Crashed.csv
run --from-csv Crashed.csv > /dev/null || fail "import for the crash: exit $?"
mv Crashed.VTL Crashed.vtl
mkfifo feed
sqlite3 Crashed.vtl < feed > sqlite.out &
writer=$!; pids+=("$writer")
exec 3> feed
printf 'PRAGMA cache_size = 1;\nBEGIN;\nUPDATE entry SET deleted = 1;\nSELECT 42;\n' >&3
for _ in $(seq 100); do grep -q 42 sqlite.out 2>/dev/null && break; sleep 0.1; done
kill -9 "$writer"; wait "$writer" 2>/dev/null || true
exec 3>&-
[ -s Crashed.vtl-journal ] || fail "no journal was left by the killed save"
# Hot: its header was written, and the file holds pages of the cut save.
[ "$(head -c 1 Crashed.vtl-journal | od -An -tx1 | tr -d ' ')" != 00 ] || fail "the journal is not hot"
cp Crashed.vtl Crashed2.vtl; cp Crashed.vtl-journal Crashed2.vtl-journal
run --to-csv Crashed.vtl > /dev/null 2> err.txt || fail "export after a crash: $(cat err.txt)"
[ ! -e Crashed.vtl-journal ] || fail "the journal was not rolled back"
[ "$(sqlite3 Crashed.vtl 'select count(*) from entry where deleted <> 0')" = 0 ] ||
  fail "the cut save shows after the rollback"

# A killed import leaves its work files; the next import of the same target removes them.
seq 1 400000 | awk '{ printf "\"Title %d\",\"Category\",\"Supplier\"\r\n", $1 }' > Big.csv
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vantrel" --from-csv Big.csv > /dev/null 2>&1 &
importer=$!; pids+=("$importer")
for _ in $(seq 300); do ls Big.VTL.*.part > /dev/null 2>&1 && break; sleep 0.05; done
sleep 0.3
kill -9 "$importer"; wait "$importer" 2>/dev/null || true
ls Big.VTL.*.part > /dev/null 2>&1 || fail "the killed import left no work file (too fast?)"
printf '""\r\n"Small"\r\n' > Big2.csv
cp Big2.csv Big.csv
run --replace --from-csv Big.csv > /dev/null 2> err.txt || fail "import after a kill: $(cat err.txt)"
left="$(ls -a | grep -E '^\.?Big\.VTL\..*(part|tmp)' || true)"
[ -z "$left" ] || fail "work files of the killed import are left: $left"

# A full disk and a read-only folder, in a file system of their own (needs unshare).
if unshare -rm true 2> /dev/null; then
  cp Small.VTL Fill.vtl
  unshare -rm bash -c '
    set -e
    mkdir -p disk
    mount -t tmpfs -o size=2m tmpfs disk
    seq 1 500 | awk "{ printf \"\\\"Title %d with enough text to fill the disk\\\"\\r\\n\", \$1 }" > disk/In.csv
    '"$vantrel"' --from-csv disk/In.csv > /dev/null 2>&1 || true
    [ -f disk/In.VTL ] || { echo "no collection on the small disk" > status.txt; exit 0; }
    rm disk/In.csv
    dd if=/dev/zero of=disk/fill bs=4k 2> /dev/null || true
    truncate -s -40k disk/fill
    '"$vantrel"' --to-csv disk/In.VTL 2> full.txt && echo "export onto a full disk succeeded" > status.txt
    mkdir -p disk2
    mount -t tmpfs -o size=16m tmpfs disk2
    mkdir disk2/ro; cp Small.VTL Crashed2.vtl Crashed2.vtl-journal disk2/ro/
    mount -o remount,ro disk2
    '"$vantrel"' --to-csv disk2/ro/Crashed2.vtl 2> hot.txt && echo "export of a hot journal on a read-only disk succeeded" > status.txt
    '"$vantrel"' --to-csv disk2/ro/Small.VTL 2> ro.txt && echo "export into a read-only folder succeeded" > status.txt
    true' || fail "unshare run"
  [ ! -s status.txt ] || fail "$(cat status.txt)"
  grep -q 'No space left on device' full.txt || fail "full disk: $(cat full.txt)"
  grep -q 'Small.CSV could not be written' ro.txt || fail "read-only folder: $(cat ro.txt)"
  grep -q '^vantrel: disk2/ro/Small.CSV:' ro.txt || fail "read-only folder: the source is named: $(cat ro.txt)"
  grep -q 'needs recovery' hot.txt || fail "hot journal on a read-only disk: $(cat hot.txt)"
else
  echo "unshare not available: full-disk and read-only cases skipped" >&2
fi
[ "$failures" = 0 ]
