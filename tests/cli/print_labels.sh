#!/usr/bin/env bash
# vantrel --print LABELS [--start N] [--outlines] [--pages A-B] [--offset X,Y] --pdf OUT.pdf:
# each of the eight label layouts as a PDF, every word and every inked pixel inside a cell of
# its stock's grid, whole sheets only (a row never runs off the paper), the first sheet's
# used labels skipped, the offset moving the PDF only when asked, and wrong options refused.
source "$(dirname "$0")/common.bash"
command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null ||
  { echo "SKIP: poppler-utils missing"; exit 0; }
command -v python3 >/dev/null || { echo "SKIP: python3 missing"; exit 0; }

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

# 75 entries with every field a label prints (columns in the record's order), after the header.
python3 - <<'PY'
def row(values):
    cells = []
    for column in range(1, 32):
        value = values.get(column, "")
        cells.append("0.00" if column in (3, 12) else "0" if column in (20, 21, 22, 23, 24, 27)
                     else '"%s"' % value)
    return ",".join(cells)
lines = [row({})]
for i in range(1, 76):
    lines.append(row({1: "Program %02d with a longer title" % i, 6: "Utilities", 7: "Maker %d" % i,
                      8: "User %d" % i, 9: "Shelf %d" % i, 10: "555-01%02d" % i, 11: "SN-%05d" % (i * 37)}))
open("List.csv", "w", newline="").write("\r\n".join(lines) + "\r\n")
PY
run --from-csv List.csv > /dev/null || fail "making the collection"

# The grid of each stock (origin, cell, across, rows down) and the sheets 75 entries take.
cat > grid.py <<'PY'
import re, subprocess, sys
STOCKS = {
    "AVERY5160": (150, 500, 2802, 1000, 3, 10), "BUSINESSCARDS5371": (750, 500, 3500, 2000, 2, 5),
    "DISKETTE51961": (130, 500, 2750, 3000, 3, 3), "DISKETTE51962": (130, 500, 2750, 3000, 3, 3),
    "DISKETTE51963": (130, 500, 2750, 3000, 3, 3), "FILEFOLDER5066": (750, 670, 4000, 667, 2, 15),
    "NOTECARD5315": (250, 250, 5000, 4250, 1, 2), "RETURNADDRESS5167": (280, 500, 2063, 500, 4, 21),
}
def cells(name):
    x, y, w, h, across, down = STOCKS[name]
    return [(x + c * w, y + r * h, w, h) for r in range(down) for c in range(across)]
def cell_of(name, px, py):  # thousandths of an inch; the cell from 1, 0 for none
    for i, (x, y, w, h) in enumerate(cells(name)):
        if x <= px <= x + w and y <= py <= y + h:
            return i + 1
    return 0
def words(pdf, page):
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                         capture_output=True, text=True, check=True).stdout
    for m in re.finditer(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', out):
        x0, y0, x1, y1 = (float(v) * 1000 / 72 for v in m.groups()[:4])
        yield m.group(5), x0, y0, x1, y1
def ink(pdf, page, dpi=40):  # the dark pixels of a page, in thousandths of an inch
    data = subprocess.run(["pdftoppm", "-gray", "-r", str(dpi), "-f", str(page), "-l", str(page), pdf],
                          capture_output=True, check=True).stdout
    header = data.split(b"\n", 3)
    width, height = map(int, header[1].split())
    pixels = header[3]
    for yy in range(height):
        for xx in range(width):
            if pixels[yy * width + xx] < 128:
                yield (xx + 0.5) * 1000 / dpi, (yy + 0.5) * 1000 / dpi
cmd = sys.argv[1]
if cmd == "inside":  # every word and every inked pixel of every page in a cell
    name, pdf, count = sys.argv[2], sys.argv[3], int(sys.argv[4])
    for page in range(1, count + 1):
        for text, x0, y0, x1, y1 in words(pdf, page):
            a, b = cell_of(name, x0, y0), cell_of(name, x1, y1)
            if not a or a != b or x1 > 8500 or y1 > 11000:
                sys.exit("%s page %d: '%s' at %d,%d-%d,%d is not inside one cell" % (name, page, text, x0, y0, x1, y1))
        slack = 1000 / 40
        for x, y in ink(pdf, page):
            if not any(cell_of(name, x + dx, y + dy) for dx in (-slack, 0, slack) for dy in (-slack, 0, slack)):
                sys.exit("%s page %d: ink at %d,%d outside every cell" % (name, page, x, y))
elif cmd == "cell":  # the cell (from 1) the first word of TEXT's line starts in
    name, pdf, page, text = sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
    found = [w for w in words(pdf, page) if w[0] == text]
    print(cell_of(name, found[0][1] + 1, found[0][2] + 1) if found else "none")
elif cmd == "at":  # where the first word TEXT starts, in whole thousandths
    found = [w for w in words(sys.argv[2], int(sys.argv[3])) if w[0] == sys.argv[4]]
    print("%d,%d" % (round(found[0][1]), round(found[0][2])) if found else "none")
PY

declare -A sheets=([AVERY5160]=3 [BUSINESSCARDS5371]=8 [DISKETTE51961]=9 [DISKETTE51962]=9
  [DISKETTE51963]=9 [FILEFOLDER5066]=3 [NOTECARD5315]=38 [RETURNADDRESS5167]=1)
for name in "${!sheets[@]}"; do
  run --print "$name" --pdf "$name.pdf" List.VTL 2> err.txt || fail "$name: exit $?: $(cat err.txt)"
  [ "$(pages "$name.pdf")" = "${sheets[$name]}" ] || fail "$name: $(pages "$name.pdf") sheets"
  python3 grid.py inside "$name" "$name.pdf" "$(( ${sheets[$name]} < 3 ? ${sheets[$name]} : 3 ))" || fail "$name"
done
# A full sheet of address labels is 30: the 31st starts sheet 2 in its first cell.
[ "$(python3 grid.py cell AVERY5160 AVERY5160.pdf 2 31)" = 1 ] || fail "the 31st address label"
# The outlines are inside the grid too.
run --print RETURNADDRESS5167 --outlines --pdf outlined.pdf List.VTL || fail "--outlines exit $?"
python3 grid.py inside RETURNADDRESS5167 outlined.pdf 1 || fail "outlines"
[ "$(python3 grid.py at outlined.pdf 1 01)" = "$(python3 grid.py at RETURNADDRESS5167.pdf 1 01)" ] ||
  fail "outlines moved the labels"

# Starting at label 5: the first entry in cell 5 (row 2, column 2), the 26th in the last cell.
run --print AVERY5160 --start 5 --pdf start.pdf List.VTL || fail "--start exit $?"
[ "$(pages start.pdf)" = 3 ] || fail "start.pdf has $(pages start.pdf) sheets"
[ "$(python3 grid.py cell AVERY5160 start.pdf 1 01)" = 5 ] || fail "entry 1 is not in cell 5"
[ "$(python3 grid.py cell AVERY5160 start.pdf 1 26)" = 30 ] || fail "entry 26 is not in cell 30"
[ "$(python3 grid.py cell AVERY5160 start.pdf 2 27)" = 1 ] || fail "sheet 2 does not start whole"

# Sheet 3 alone is sheet 3.
run --print AVERY5160 --pages 3-3 --pdf third.pdf List.VTL || fail "--pages exit $?"
[ "$(pages third.pdf)" = 1 ] || fail "third.pdf has $(pages third.pdf) pages"
grep -q 'Program 61' <(pdftotext third.pdf -) || fail "sheet 3 is not the third"
[ "$(python3 grid.py cell AVERY5160 third.pdf 1 75)" = 15 ] || fail "entry 75 on sheet 3"
status=0; run --print AVERY5160 --pages 4-9 --pdf none.pdf List.VTL 2> err.txt || status=$?
[ "$status" = 1 ] && [ ! -e none.pdf ] || fail "a range past the last sheet gave $status"

# The offset moves the PDF only when asked; the printer's offset of the settings file does not.
printf '[Labels]\nPrinterOffsetX=300\nPrinterOffsetY=-200\n' > "$XDG_CONFIG_HOME/Vantrel.ini"
run --print AVERY5160 --pdf settings.pdf List.VTL || fail "exit $? with the settings' offset"
[ "$(python3 grid.py at settings.pdf 1 01)" = "$(python3 grid.py at AVERY5160.pdf 1 01)" ] ||
  fail "the printer's offset moved the PDF"
run --print AVERY5160 --offset 100,-50 --pdf moved.pdf List.VTL || fail "--offset exit $?"
IFS=, read -r x0 y0 <<< "$(python3 grid.py at AVERY5160.pdf 1 01)"
IFS=, read -r x1 y1 <<< "$(python3 grid.py at moved.pdf 1 01)"
[ $(( x1 - x0 )) -ge 99 ] && [ $(( x1 - x0 )) -le 101 ] && [ $(( y1 - y0 )) -ge -51 ] && [ $(( y1 - y0 )) -le -49 ] ||
  fail "--offset 100,-50 moved the labels by $(( x1 - x0 )),$(( y1 - y0 ))"

# Wrong options: 1, no file, the reason on standard error.
for args in "--start 0" "--start 31" "--start x" "--start -2" "--offset 600,0" "--offset 1;2" "--offset 1,2,3" \
  "--offset ,"; do
  # shellcheck disable=SC2086
  status=0; run --print AVERY5160 $args --pdf bad.pdf List.VTL 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "'$args' gave $status"
  [ ! -e bad.pdf ] || fail "'$args' wrote a PDF"
  [ -s err.txt ] || fail "'$args' said nothing"
done
status=0; run --print JUSTTITLEREPORT --start 2 --pdf bad.pdf List.VTL 2> err.txt || status=$?
[ "$status" = 1 ] && grep -q 'for labels' err.txt || fail "--start on a report gave $status: $(cat err.txt)"

# The help lists the label options.
run --help > help.txt
for option in --start --outlines --offset AVERY5160; do
  grep -q -- "$option" help.txt || fail "--help does not list $option"
done
echo "ok"
