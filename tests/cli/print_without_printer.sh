#!/usr/bin/env bash
# vantrel --print ... --printer where no printer can be reached: an error, not a silent success.
source "$(dirname "$0")/common.bash"
# A print scheduler that does not exist: no printer is installed as far as the program sees.
export CUPS_SERVER="$work/no-scheduler.sock" HOME="$work" XDG_CONFIG_HOME="$work"

blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
printf '%s\r\n' "$blank" > List.csv
printf '"Program","72687",12.75,"","","Office","Acme","","","","",10.00,"","","","","","","","",0,80000,100,80000,100,"Acme (Program)","Program (Acme)",0,"","",""\r\n' >> List.csv
run --from-csv List.csv > /dev/null || fail "could not make the collection"

status=0
run --print JUSTTITLEREPORT --printer List.VTL 2> err.txt || status=$?
[ "$status" = 1 ] || fail "exit $status without a printer, not 1"
grep -q "no printer is installed" err.txt || fail "unexpected error text: $(cat err.txt)"

# Neither a PDF nor a printer named: the usage says both ways.
status=0
run --print JUSTTITLEREPORT List.VTL 2> err.txt || status=$?
[ "$status" = 1 ] || fail "exit $status without --pdf or --printer"
grep -q -- "--printer" err.txt || fail "the usage does not name --printer: $(cat err.txt)"
exit 0
