#!/usr/bin/env bash
# --to-spreadsheet and --from-spreadsheet as a script uses them, and sheets made to hurt:
# names beside the source, targets kept unless --replace, wrong arguments refused with a
# reason, and hostile files (binary junk, a pipe, a folder, endless cells) refused or read
# without harm, never leaving a half-written collection.
source "$(dirname "$0")/common.bash"
export XDG_CONFIG_HOME="$work/config"
no_work_files() { ! ls ./*.part ./*.tmp* 2> /dev/null | grep -q . || fail "work files were left: $(ls)"; }

blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
{
  printf '%s\r\n' "$blank"
  printf '"Word","",0.00,"","","Office","Acme","","","","",0.00,"","","","","","","","",0,80000,100,80000,100,"Acme (Word)","Word (Acme)",0,"","",""\r\n'
} > Source.csv
run --from-csv Source.csv > /dev/null || fail "--from-csv"
mv Source.VTL My.List.vtl

# The name beside the source; an existing sheet is kept unless --replace.
run --to-spreadsheet My.List.vtl > out.txt || fail "--to-spreadsheet"
grep -q 'My.List.csv: 1 entries' out.txt || fail "output: $(cat out.txt)"
cp My.List.csv before.csv
run --to-spreadsheet My.List.vtl 2> err.txt && fail "an existing sheet was replaced"
grep -q -- '--replace' err.txt || fail "no hint at --replace: $(cat err.txt)"
run --replace --to-spreadsheet=My.List.vtl --out other.csv > /dev/null || fail "--out"
cmp -s before.csv other.csv || fail "the same collection gave another sheet"

# The sheet back into a collection beside it, with captions renamed in the settings.
mkdir -p config
printf '[field3]\nf3=Maker\n' > config/Vantrel.ini
run --replace --to-spreadsheet My.List.vtl > /dev/null || fail "export with renamed captions"
head -n 1 My.List.csv | grep -q '"Title","Category","Maker"' || fail "captions: $(head -n 1 My.List.csv)"
run --from-spreadsheet My.List.csv > /dev/null || fail "--from-spreadsheet"
[ "$(sqlite3 My.List.VTL "select title || '/' || artist from entry where rowid > 1")" = 'Word/Acme' ] \
  || fail "the round trip: $(sqlite3 My.List.VTL 'select * from entry')"
run --from-spreadsheet My.List.csv 2> /dev/null && fail "an existing collection was replaced"
# A sheet is never written over a collection, --replace or not.
cp My.List.VTL kept.vtl
run --replace --to-spreadsheet My.List.vtl --out My.List.VTL 2> /dev/null && fail "a sheet replaced a collection"
run --replace --to-spreadsheet My.List.vtl --out My.List.VTL.xlsx > /dev/null || fail "a workbook beside it"
cmp -s kept.vtl My.List.VTL || fail "the collection was changed"
no_work_files

# Arguments that do not fit.
printf 'Name\nWord\n' > names.csv
while IFS='|' read -r expected args; do
  read -r -a argv <<< "$args"
  if run "${argv[@]}" > /dev/null 2> err.txt; then fail "accepted: $args"; fi
  grep -q -- "$expected" err.txt || fail "$args: said $(cat err.txt), not $expected"
done << 'EOF'
needs a value|--from-spreadsheet
is not FIELD=COLUMN|--from-spreadsheet names.csv --map Title
no field is called|--from-spreadsheet names.csv --map Colour=1
given twice|--from-spreadsheet names.csv --map Title=1,Name=2
mdy or dmy|--from-spreadsheet names.csv --date-order ymd
unknown encoding|--from-spreadsheet names.csv --encoding ebcdic
go with --from-spreadsheet|--to-spreadsheet My.List.vtl --map Title=1
goes with a spreadsheet option|--out x.csv --to-csv My.List.vtl
one spreadsheet at a time|--from-spreadsheet names.csv other.csv
EOF

# Hostile sheets: nothing written, nothing left behind, a reason given.
# Without Ctrl+Z, which ends a comma-delimited file wherever it stands: junk that starts with
# a letter and one would be a one-entry file, imported rightly without a word.
head -c 20000 /dev/urandom | tr -d '\032' > junk.csv
run --from-spreadsheet junk.csv --map Title=1 > /dev/null 2> err.txt || true
[ -s err.txt ] || fail "binary junk imported without a word"
mkfifo pipe.csv
timeout 20 bash -c "$(declare -f run); vantrel='$vantrel'; run --from-spreadsheet pipe.csv" \
  2> err.txt && fail "a pipe was read"
[ $? -ne 124 ] || fail "reading a pipe did not end"
mkdir folder.csv
run --from-spreadsheet folder.csv 2> /dev/null && fail "a folder was read"
run --from-spreadsheet missing.csv 2> err.txt && fail "a missing file was read"
grep -q 'File Not Found' err.txt || fail "missing: $(cat err.txt)"
[ ! -e pipe.VTL ] && [ ! -e folder.VTL ] && [ ! -e missing.VTL ] || fail "a collection was made"
# A cell of 200,000 bytes and a row of 2,000 columns: cut and listed, never taken whole.
{ printf 'Name,Notes\nBig,'; head -c 200000 /dev/zero | tr '\0' 'n'; printf '\nWide'; head -c 2000 /dev/zero | tr '\0' ','; printf '\n'; } > huge.csv
run --from-spreadsheet huge.csv 2> err.txt && fail "cut values were imported without asking"
grep -q 'Line 2: a cell or row too long; cut' err.txt || fail "the long cell: $(head -c 300 err.txt)"
grep -q 'Line 3: a cell or row too long; cut' err.txt || fail "the wide row: $(head -c 300 err.txt)"
[ ! -e huge.VTL ] || fail "written without --skip-unreadable"
run --from-spreadsheet huge.csv --skip-unreadable > /dev/null 2>&1 || fail "--skip-unreadable"
[ "$(sqlite3 huge.VTL 'select length(contents) from entry where title = "Big"')" = 3000 ] \
  || fail "the notes were not cut to their field"
no_work_files
exit 0
