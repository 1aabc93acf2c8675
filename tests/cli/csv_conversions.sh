#!/usr/bin/env bash
# vantrel --from-csv / --to-csv as a script would use them: no display, names
# made beside the source, a round trip back to the same bytes, exit status 0.
# `run` starts the program with no display of any kind: the conversions must not need one.
source "$(dirname "$0")/common.bash"

mkdir "my.files"
# A header row then two entries, exactly as the program writes them.
blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
printf '%s\r\n' "$blank" > my.files/List.csv
printf '"Word ""Pro""","72687",49.95,"","","Office","Acme","","","","",10.00,"","","","","","","","",0,80000,100,80000,100,"Acme (Word ""Pro"")","Word ""Pro"" (Acme)",0,"two\r\nlines","",""\r\n' >> my.files/List.csv
printf '"Old","",0.00,"","","","","","","","",0.00,"","","","","","","","",1,80000,1,80000,2,"","",0,"","",""\r\n' >> my.files/List.csv

run --from-csv ./my.files/List.csv > out.txt || fail "--from-csv exit $?"
[ -f my.files/List.VTL ] || fail "List.VTL not made beside the source"
grep -q 'List.VTL: 3 records' out.txt || fail "unexpected output: $(cat out.txt)"
[ "$(sqlite3 my.files/List.VTL 'select count(*) from entry')" = 3 ] || fail "row count"
[ "$(sqlite3 my.files/List.VTL 'select title from entry order by rowid limit 1 offset 1')" = 'Word "Pro"' ] \
  || fail "title"

run --to-csv my.files/List.VTL > /dev/null || fail "--to-csv exit $?"
cmp my.files/List.csv my.files/List.CSV || fail "the round trip changed the bytes"

# Several files in one call; a name without an extension gets one.
cp my.files/List.csv Second
run --from-csv Second --from-csv=my.files/List.csv --replace > /dev/null || fail "several files"
[ -f Second.VTL ] || fail "Second.VTL"
ls my.files/*.part 2>/dev/null && fail "a temporary file was left behind"
exit 0
