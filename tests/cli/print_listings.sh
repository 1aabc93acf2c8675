#!/usr/bin/env bash
# The full listings and the custom report from the command line: every live entry in title
# order, notes continued over pages, the custom report's fields, sort field and range, and the
# arguments it refuses.
source "$(dirname "$0")/common.bash"
command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null || { echo "SKIP: poppler-utils missing"; exit 0; }

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

# Columns: title, buy date, buy price, -, -, category, supplier, user, location, rev level,
# serial, value, email, install date, ... notes (29), support, system requirements (31).
entry() { # title category value installdate notes [deleted]
  printf '"%s","",0.00,"","","%s","Maker","","","","",%s,"","%s","","","","","","",%s,0,0,0,0,"","",0,"%s","",""\r\n' \
    "$1" "$2" "$3" "$4" "${6:-0}" "$5"
}
long=$(for i in $(seq 1 300); do printf 'Note %d\r\n' "$i"; done)
{
  entry "" "" 0.00 "" ""
  entry "Writer" "Office" 50.00 72680 "Bought in a sale"
  entry "Atlas" "Books" 150.50 72700 "$long"
  entry "Chess" "Games" 2.00 72300 ""
  entry "Old version" "Books" 9.00 72680 "" 1
} > List.csv
run --from-csv List.csv > /dev/null || fail "making the collection"

for name in PRINTTITLELIST TITLEREPORT TITLEREVIEWREPORT; do
  run --print "$name" --pdf "$name.pdf" List.VTL || fail "$name exit $?"
  pdftotext -layout "$name.pdf" "$name.txt"
  grep -q 'Vantrel sorted by -' "$name.txt" || fail "$name: heading"
  # Title order, live entries only.
  order=$(grep -o -E 'Atlas|Chess|Writer|Old version' "$name.txt" | tr '\n' ' ')
  [ "$order" = "Atlas Chess Writer " ] || fail "$name lists: $order"
done
[ "$(pages PRINTTITLELIST.pdf)" = 1 ] || fail "title list pages"
# 300 lines of notes go on over pages, each line once.
for name in TITLEREPORT TITLEREVIEWREPORT; do
  [ "$(pages $name.pdf)" -ge 3 ] || fail "$name has $(pages $name.pdf) pages"
  [ "$(grep -c -E '^ *Note [0-9]+ *$' $name.txt)" = 300 ] || fail "$name: $(grep -c -E 'Note [0-9]+' $name.txt) note lines"
  [ "$(grep -o -E 'Note [0-9]+' $name.txt | sort -u | wc -l)" = 300 ] || fail "$name: a note line twice"
done
grep -q 'Extras:' TITLEREPORT.txt || fail "TITLEREPORT: no Extras: label"

# The custom report: fields by slot, sorted by a caption, bounds as given.
run --print CUSTOMREPORT2 --fields 1,2,8,notes --sort Value --from 25 --to 100 --pdf custom.pdf List.VTL ||
  fail "custom exit $?"
pdftotext custom.pdf custom.txt
grep -q 'Vantrel - Custom Report' custom.txt || fail "custom heading"
grep -q 'Writer' custom.txt || fail "50.00 lies between 25 and 100"
! grep -q -E 'Atlas|Chess' custom.txt || fail "amounts compared as text: $(cat custom.txt)"
grep -q '\$50.00' custom.txt && grep -q 'Office' custom.txt && grep -q 'Bought in a sale' custom.txt ||
  fail "custom lines: $(cat custom.txt)"
# Dates as yyyy/mm/dd; no bounds print every live entry.
run --print CUSTOMREPORT2 --sort "Install Date" --from 1999/01/01 --to 1999/12/31 --pdf y.pdf List.VTL || fail "dates"
[ "$(pdftotext y.pdf - | grep -o -E 'Atlas|Chess|Writer' | tr '\n' ' ')" = "Writer " ] || fail "1999: $(pdftotext y.pdf -)"
run --print CUSTOMREPORT2 --sort Title --pdf all.pdf List.VTL || fail "no bounds"
[ "$(pdftotext all.pdf - | grep -o -E 'Atlas|Chess|Writer|Old version' | tr '\n' ' ')" = "Atlas Chess Writer " ] ||
  fail "no bounds: $(pdftotext all.pdf -)"
# A range nothing lies in: 2, no file.
status=0; run --print CUSTOMREPORT2 --sort Category --from X --to Y --pdf none.pdf List.VTL 2> /dev/null || status=$?
[ "$status" = 2 ] && [ ! -e none.pdf ] || fail "empty range gave $status"
# A renamed caption is what --sort takes.
printf '[field2]\nf2=Kind\n' > "$XDG_CONFIG_HOME/Vantrel.ini"
run --print CUSTOMREPORT2 --sort Kind --from b --to c --pdf kind.pdf List.VTL || fail "renamed caption"
[ "$(pdftotext kind.pdf - | grep -o -E 'Atlas|Chess|Writer' | tr '\n' ' ')" = "Atlas " ] || fail "Kind b..c"
rm "$XDG_CONFIG_HOME/Vantrel.ini"

# Options it refuses: 1, nothing written.
for args in "--print CUSTOMREPORT2 --fields 1,99 --pdf x.pdf List.VTL" \
            "--print CUSTOMREPORT2 --fields title --pdf x.pdf List.VTL" \
            "--print CUSTOMREPORT2 --sort Nonesuch --pdf x.pdf List.VTL" \
            "--print CUSTOMREPORT2 --from A --pdf x.pdf List.VTL" \
            "--print TITLEREPORT --sort Title --pdf x.pdf List.VTL" \
            "--sort Title List.VTL"; do
  status=0; run $args 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "'$args' gave $status"
  [ -s err.txt ] || fail "'$args' said nothing"
done
[ ! -e x.pdf ] || fail "a PDF was written for wrong arguments"

# --help names every printout.
run --help > help.txt
for name in PRINTTITLELIST TITLEREPORT TITLEREVIEWREPORT CUSTOMREPORT2 JUSTVALUEREPORT; do
  grep -q "$name" help.txt || fail "--help does not name $name"
done
grep -q -- '--fields' help.txt && grep -q -- '--sort' help.txt || fail "--help: custom options"
exit 0
