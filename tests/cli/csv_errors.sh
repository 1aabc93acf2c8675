#!/usr/bin/env bash
# Failures of the command-line conversions: exit status 1 with the error on
# standard error, an existing target kept unless --replace, usage and help.
source "$(dirname "$0")/common.bash"

status=0; run --to-csv Missing.vtl 2> err.txt > out.txt || status=$?
[ "$status" = 1 ] || fail "missing source: exit $status"
grep -q 'Error: File Not Found' err.txt || fail "missing source: $(cat err.txt)"
[ ! -e Missing.CSV ] || fail "a target was made for a missing source"
[ ! -s out.txt ] || fail "output on failure"

printf '"A"\r\n' > In.csv
printf 'precious' > In.VTL
status=0; run --from-csv In.csv 2> err.txt || status=$?
[ "$status" = 1 ] || fail "existing target: exit $status"
grep -q 'already exists' err.txt || fail "existing target: $(cat err.txt)"
[ "$(cat In.VTL)" = precious ] || fail "the existing target was touched"
run --replace --from-csv In.csv > /dev/null || fail "--replace: exit $?"
[ "$(sqlite3 In.VTL 'select count(*) from entry')" = 2 ] || fail "header and entry expected"

# One failure among several: the others are converted, the status says 1.
status=0; run --to-csv Missing.vtl In.VTL 2> err.txt > /dev/null || status=$?
[ "$status" = 1 ] || fail "mixed: exit $status"
[ -f In.CSV ] || fail "mixed: the good file was not converted"

status=0; run --to-csv 2> err.txt || status=$?
[ "$status" = 1 ] || fail "no file name: exit $status"
status=0; run --to-csv In.VTL --bogus 2> err.txt || status=$?
[ "$status" = 1 ] || fail "unknown option: exit $status"
grep -q -- '--bogus' err.txt || fail "unknown option not named"

run --help > help.txt || fail "--help: exit $?"
for option in --to-csv --from-csv --replace --help; do
  grep -q -- "$option" help.txt || fail "--help does not list $option"
done
exit 0
