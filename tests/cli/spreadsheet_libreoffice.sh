#!/usr/bin/env bash
# A real spreadsheet program on the other end: LibreOffice Calc, run headless, opens the
# export (the CSV and the Excel workbook), saves it as OpenDocument (whose cells are read
# here with Python, with their types) and as CSV again,
# and the CSV it saved imports with the right fields: with its heading row, without one
# through --map, and with values that cannot be read (listed; nothing written unless told).
# Skipped only where LibreOffice is not installed.
source "$(dirname "$0")/common.bash"
command -v soffice > /dev/null 2>&1 || { echo "soffice is not installed: skipped"; exit 77; }
command -v python3 > /dev/null 2>&1 || fail "python3 is needed"

# A profile of its own, so that runs side by side do not wait for each other's.
soffice_run() {
  timeout 180 soffice "-env:UserInstallation=file://$work/profile" --headless --nologo \
    --norestore "$@" > "$work/soffice.log" 2>&1 || { cat "$work/soffice.log" >&2; fail "soffice $*"; }
}
export XDG_CONFIG_HOME="$work/config"

# A collection: two entries, a version kept for undo and a blank one, as the program writes.
blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
{
  printf '%s\r\n' "$blank"
  printf '"Zeta \xd6lm\xfchle ""Pro""","72687",1234.50,"","","Office","Acme","Bob","Shelf 2","","SN-0012",10.00,"","80000","","","","","","zeta.png",0,80000,100,80000,100,"Acme (Zeta)","Zeta \xd6lm\xfchle ""Pro"" (Acme)",0,"two\r\nlines, with a comma","",""\r\n'
  printf '"Alpha","",0.00,"","","Graphics","Brush","","","","",0.00,"","","","","","","","",0,80000,100,80000,100,"Brush (Alpha)","Alpha (Brush)",0,"","","4 MB"\r\n'
  printf '"Alpha old","",0.00,"","","","","","","","",0.00,"","","","","","","","",1,80000,1,80000,2,"","Alpha old ()",0,"","",""\r\n'
} > Source.csv
run --from-csv Source.csv > /dev/null || fail "--from-csv"
mv Source.VTL List.vtl

run --to-spreadsheet List.vtl > out.txt || fail "--to-spreadsheet exit $?"
grep -q 'List.csv: 2 entries' out.txt || fail "output: $(cat out.txt)"
head -c 3 List.csv | cmp -s - <(printf '\xef\xbb\xbf') || fail "no byte-order mark"

soffice_run --infilter='CSV:44,34,76,1,,1033,true,true' --convert-to ods --outdir ods List.csv
[ -f ods/List.ods ] || fail "LibreOffice made no .ods"
run --to-spreadsheet List.vtl --out Book.xlsx > /dev/null || fail "--to-spreadsheet to a workbook"
soffice_run --convert-to ods --outdir ods Book.xlsx
[ -f ods/Book.ods ] || fail "LibreOffice could not read the workbook"

# The cells as LibreOffice holds them: their types and values, the same from either file.
for book in ods/List.ods ods/Book.ods; do
python3 - "$book" << 'EOF' || fail "the cells LibreOffice read from $book"
import sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
P = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
rows = []
for row in root.iter(T + 'table-row'):
    cells = []
    for cell in row.findall(T + 'table-cell'):
        repeat = min(int(cell.get(T + 'number-columns-repeated', '1')), 64)
        kind = cell.get(O + 'value-type')
        text = '\n'.join(''.join(p.itertext()) for p in cell.findall(P))
        value = cell.get(O + 'value') or cell.get(O + 'date-value') or text
        cells += [(kind, value)] * repeat
    if any(kind for kind, _ in cells):
        rows.append(cells)
def check(what, got, want):
    if got != want:
        sys.exit('%s: %r, not %r' % (what, got, want))
check('rows', len(rows), 3)
head = [v for _, v in rows[0]][:21]
check('heading', head[:3] + head[18:], ['Title', 'Category', 'Supplier', 'Notes', 'System Requirements', 'Picture'])
alpha, zeta = rows[1], rows[2]
check('title order', (alpha[0][1], zeta[0][1]), ('Alpha', 'Zeta Ölmühle "Pro"'))
check('value', zeta[7], ('float', '10'))
check('buy price', zeta[13], ('float', '1234.5'))
check('install date', zeta[9], ('date', '2020-01-09'))
check('buy date', zeta[15], ('date', '2000-01-01'))
check('serial kept as text', zeta[4], ('string', 'SN-0012'))
check('notes', zeta[18], ('string', 'two\nlines, with a comma'))
check('picture', zeta[20], ('string', 'zeta.png'))
check('requirements', alpha[19], ('string', '4 MB'))
check('blank amount', alpha[7][0], None)
EOF
done

# Back to CSV as LibreOffice writes it (UTF-8, no mark, LF line ends), then imported.
soffice_run --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir saved ods/List.ods
[ -f saved/List.csv ] || fail "LibreOffice wrote no CSV"
run --from-spreadsheet saved/List.csv --out Back.vtl > out.txt || fail "import of LibreOffice's CSV exit $?"
grep -q 'Back.vtl: 2 entries' out.txt || fail "output: $(cat out.txt)"
q() { sqlite3 -separator '|' Back.vtl "$1"; }
[ "$(q 'select count(*) from entry')" = 3 ] || fail "a header record and two entries"
[ "$(q "select title, artist, category, media, value, buyprice, copydate, lenddate, lentto, graphicfile, titlekey from entry where artist = 'Acme'")" = \
  'Zeta Ölmühle "Pro"|Acme|Office|SN-0012|1000|123450|80000|72687|Bob|zeta.png|Zeta Ölmühle "Pro" (Acme)' ] \
  || fail "fields of the entry: $(q "select * from entry where artist = 'Acme'")"
[ "$(q "select hex(contents) from entry where artist = 'Acme'")" = "$(printf 'two\r\nlines, with a comma' | xxd -p | tr -d '\n' | tr a-f A-F)" ] \
  || fail "the notes' line break"
[ "$(q "select songs, deleted from entry where title = 'Alpha'")" = '4 MB|0' ] || fail "requirements"

# Without a heading row: the columns named by --map.
printf 'Draw,Pens Inc,"1,299.00",3/14/2024\nWrite,Ink Ltd,5,\n' > plain.csv
soffice_run --infilter='CSV:44,34,76,1,,1033,true,true' --convert-to ods --outdir ods plain.csv
soffice_run --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir saved ods/plain.ods
run --from-spreadsheet saved/plain.csv 2> err.txt && fail "no heading and no --map was imported"
grep -q -- '--map' err.txt || fail "no hint at --map: $(cat err.txt)"
run --from-spreadsheet saved/plain.csv --map 'Title=1,Vendor=2,Price=3,Buy Date=4' > /dev/null \
  || fail "--map import"
[ "$(sqlite3 -separator '|' saved/plain.VTL "select title, artist, buyprice, lenddate from entry where rowid > 1 order by rowid")" = \
  "Draw|Pens Inc|129900|81526
Write|Ink Ltd|500|" ] || fail "mapped fields: $(sqlite3 saved/plain.VTL 'select * from entry')"

# Values that cannot be read: listed by line and column, and nothing written.
printf 'Name,Price,Buy Date\nGood,12.50,2024-01-02\nBad,twelve,2024-02-30\n' > faulty.csv
soffice_run --infilter='CSV:44,34,76,1,,1033,true,true' --convert-to ods --outdir ods faulty.csv
soffice_run --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir saved ods/faulty.ods
run --from-spreadsheet saved/faulty.csv 2> err.txt && fail "unreadable values were imported"
grep -q 'Line 3, column 2 "twelve": not an amount' err.txt || fail "amount not listed: $(cat err.txt)"
grep -q 'Line 3, column 3 "2024-02-30": not a date' err.txt || fail "date not listed: $(cat err.txt)"
[ ! -e saved/faulty.VTL ] || fail "a collection was written"
ls saved/*.part 2> /dev/null && fail "a work file was left"
run --from-spreadsheet saved/faulty.csv --skip-unreadable > /dev/null 2>&1 || fail "--skip-unreadable"
[ "$(sqlite3 -separator '|' saved/faulty.VTL "select title, buyprice, lenddate from entry where rowid > 1 order by rowid")" = \
  'Good|1250|81454
Bad|0|' ] || fail "imported without them: $(sqlite3 saved/faulty.VTL 'select title, buyprice, lenddate from entry')"
exit 0
