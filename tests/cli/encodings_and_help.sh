#!/usr/bin/env bash
# The command line's usual parts (--version, --help in the usual form) and comma-delimited
# files in UTF-8: a spreadsheet's export read back by Python's csv module, a character
# Windows-1252 cannot hold stopping the import with nothing written.
source "$(dirname "$0")/common.bash"

[[ "$(run --version)" =~ ^vantrel\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $(run --version)"
run --help > help.txt
head -1 help.txt | grep -q '^Usage: vantrel ' || fail "--help does not start with a usage line"
grep -q '^Options:$' help.txt || fail "--help has no options heading"
grep -q '^Exit status:$' help.txt || fail "--help does not give the exit status"
for option in --to-csv --from-csv --encoding --replace --version --help; do
  grep -q -- "^  .*$option" help.txt || fail "--help does not list $option"
done

# Windows-1252 text with a character of each kind, made a collection, exported as UTF-8.
blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
printf '%s\r\n' "$blank" > Ansi.csv
printf '"Caf\xe9 \x80 \x96 ""Pro""","",1.50,"","","Office","M\xfcller","","","","",0.00,"","","","","","","","",0,0,0,0,0,"M\xfcller (Caf\xe9 \x80 \x96 ""Pro"")","Caf\xe9 \x80 \x96 ""Pro"" (M\xfcller)",0,"two\r\nlines","",""\r\n' >> Ansi.csv
run --from-csv Ansi.csv > /dev/null
mv Ansi.VTL Music.vtl
run --encoding utf-8 --to-csv Music.vtl > /dev/null || fail "--encoding utf-8 --to-csv"
python3 - Music.CSV <<'PY' || fail "Python's csv module does not read the UTF-8 export back"
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f))
assert len(rows) == 2, rows
assert all(len(row) == 31 for row in rows), [len(row) for row in rows]
entry = rows[1]
assert entry[0] == 'Café € – "Pro"', entry[0]
assert entry[2] == "1.50" and entry[5] == "Office" and entry[6] == "Müller", entry
assert entry[28] == "two\r\nlines", repr(entry[28])
with open(sys.argv[1], "rb") as f:
    assert f.read(3) == b"\xef\xbb\xbf", "no byte-order mark"
PY

# Read back: the mark says UTF-8, and the default export is the original bytes again.
mv Music.CSV Back.csv
run --from-csv Back.csv > /dev/null
run --to-csv Back.VTL > /dev/null
cmp Ansi.csv Back.CSV || fail "UTF-8 there and back changed the records"

# A character outside Windows-1252: exit 1, line and column named, no collection made.
printf '"Fine"\r\n"Snow \xe2\x98\x83"\r\n' > Snow.csv
status=0; run --encoding=utf-8 --from-csv Snow.csv 2> err.txt > /dev/null || status=$?
[ "$status" = 1 ] || fail "unencodable import: exit $status"
grep -q 'Line 2, column 7' err.txt || fail "line and column not named: $(cat err.txt)"
[ ! -e Snow.VTL ] || fail "a collection was written"
ls ./*.part 2>/dev/null && fail "a temporary file was left behind"

status=0; run --encoding latin9 --to-csv Music.vtl 2> err.txt || status=$?
[ "$status" = 1 ] || fail "unknown encoding: exit $status"
grep -q "latin9" err.txt || fail "unknown encoding not named"

# A value left out before the next option is named as missing, and nothing is converted.
status=0; run --encoding --to-csv Music.vtl 2> err.txt > out.txt || status=$?
[ "$status" = 1 ] || fail "--encoding without a value: exit $status"
grep -q -- "--encoding needs a value" err.txt || fail "missing value not named: $(cat err.txt)"
[ ! -s out.txt ] || fail "converted without an encoding: $(cat out.txt)"

# A switch given a value is refused rather than taken as given: --replace=no replaces nothing.
run --to-csv Music.vtl > /dev/null 2>&1 || true
status=0; run --replace=no --to-csv Music.vtl 2> err.txt > out.txt || status=$?
[ "$status" = 1 ] || fail "--replace=no: exit $status"
grep -q -- "--replace takes no value" err.txt || fail "--replace=no: $(cat err.txt)"
[ ! -s out.txt ] || fail "--replace=no converted: $(cat out.txt)"

# The printout's options without --print say so, rather than asking for a conversion.
for printOnly in "--pdf out.pdf" "--pages 1-2" "--printer"; do
  status=0; run $printOnly Music.vtl 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "$printOnly without --print: exit $status"
  grep -q -- "${printOnly%% *} goes with --print" err.txt || fail "$printOnly: $(cat err.txt)"
done
[ ! -e out.pdf ] || fail "a PDF was written without --print"

# Starting the window: one collection at a time.
status=0; QT_QPA_PLATFORM=offscreen "$vantrel" One.vtl Two.vtl 2> err.txt || status=$?
[ "$status" = 1 ] || fail "two collections: exit $status"
[ ! -e One.vtl ] && [ ! -e Two.vtl ] || fail "a collection was made"
exit 0
