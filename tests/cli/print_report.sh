#!/usr/bin/env bash
# vantrel --print NAME [--pages FROM-TO] --pdf OUT.pdf COLLECTION.vtl without a display:
# the kept pages as a PDF, the captions of the settings file, exit 1 for a collection that
# cannot be opened and 2 when no entry passes the report's filter.
source "$(dirname "$0")/common.bash"
command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null || { echo "SKIP: poppler-utils missing"; exit 0; }

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

# 40 entries valued 1.00 to 40.00 (they total 820.00): 17 two-line entries a page, 3 pages.
{
  printf '"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""\r\n'
  for i in $(seq 1 40); do
    printf '"Program %02d","",0.00,"","","","Maker","","","","",%d.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""\r\n' "$i" "$i"
  done
} > List.csv
run --from-csv List.csv > /dev/null || fail "making the collection"

run --print JUSTVALUEREPORT --pdf all.pdf List.VTL || fail "--print exit $?"
[ "$(pages all.pdf)" = 3 ] || fail "all.pdf has $(pages all.pdf) pages"
pdftotext -f 3 -l 3 all.pdf last.txt
grep -q 'Total Value of Software:' last.txt || fail "no totals on the last page"
grep -q '\$820.00' last.txt || fail "value total: $(cat last.txt)"
pdftotext -f 1 -l 1 all.pdf first.txt
grep -q 'Vantrel sorted by -' first.txt || fail "heading"
grep -q 'Program 01' first.txt || fail "first entry"

# A range keeps those pages only; their footers count every page of the report.
run --print JUSTVALUEREPORT --pages 2-3 --pdf range.pdf List.VTL || fail "--pages exit $?"
[ "$(pages range.pdf)" = 2 ] || fail "range.pdf has $(pages range.pdf) pages"
pdftotext -f 1 -l 1 range.pdf range1.txt
grep -q 'Program 18' range1.txt || fail "the range's first page is not page 2"
grep -q '\$820.00' <(pdftotext -f 2 -l 2 range.pdf -) || fail "totals count the pages left out"

# The captions come from the settings file.
printf '[field8]\nf8=Worth\n' > "$XDG_CONFIG_HOME/Vantrel.ini"
run --print JUSTVALUEREPORT --pages 1-1 --pdf caption.pdf List.VTL || fail "captions run"
grep -q 'Worth' <(pdftotext caption.pdf -) || fail "caption of the settings file not printed"

# Nothing passes the filter: 2, and no file.
status=0; run --print JUSTLENTTOREPORT --pdf none.pdf List.VTL 2> err.txt || status=$?
[ "$status" = 2 ] || fail "nothing to print gave $status"
[ ! -e none.pdf ] || fail "a PDF was written for nothing"

# A collection that cannot be opened: 1 with the store's error, and no new file.
status=0; run --print JUSTVALUEREPORT --pdf x.pdf Missing.vtl 2> err.txt || status=$?
[ "$status" = 1 ] || fail "missing collection gave $status"
grep -q 'File Not Found' err.txt || fail "error text: $(cat err.txt)"
[ ! -e Missing.vtl ] || fail "the missing collection was created"
echo 'not a collection' > Junk.vtl
status=0; run --print JUSTVALUEREPORT --pdf x.pdf Junk.vtl 2> err.txt || status=$?
[ "$status" = 1 ] || fail "junk collection gave $status"

# A PDF is never written over a collection, the printed one or another: 1, the file unchanged.
cp List.VTL Other.vtl
before=$(sha256sum List.VTL Other.vtl)
for target in List.VTL Other.vtl; do
  status=0; run --print JUSTVALUEREPORT --pdf "$target" List.VTL 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "--pdf $target gave $status"
  grep -q 'is a Vantrel collection' err.txt || fail "error text: $(cat err.txt)"
done
[ "$(sha256sum List.VTL Other.vtl)" = "$before" ] || fail "a collection was written over"

# A PDF that cannot be written is named with its error, not taken for an empty range.
status=0; run --print JUSTVALUEREPORT --pdf no/such/folder/x.pdf List.VTL 2> err.txt || status=$?
[ "$status" = 1 ] || fail "unwritable PDF gave $status"
grep -q 'no/such/folder/x.pdf' err.txt || fail "error text: $(cat err.txt)"

# Wrong arguments: 1 (an option where the printout's name belongs among them).
for args in "--print NOSUCHREPORT --pdf x.pdf List.VTL" "--print JUSTVALUEREPORT --pages 3 --pdf x.pdf List.VTL" \
            "--print JUSTVALUEREPORT List.VTL" "--print --pdf x.pdf List.VTL"; do
  status=0; run $args 2> /dev/null || status=$?
  [ "$status" = 1 ] || fail "'$args' gave $status"
done
[ ! -e x.pdf ] || fail "a PDF was written for wrong arguments"
exit 0
