#!/usr/bin/env bash
# Prints kept pages through the real print system: a scheduler of its own (private sockets and
# folders, so it neither needs nor disturbs the machine's print service) with the cups-pdf
# virtual printer as the default queue, then checks the PDF that the job produced.
#   cups_pdf_printer.sh PRINT_DRIVER VANTREL
# Exit 77 (skipped) only where the scheduler cannot be started.
set -uo pipefail

driver=$1
vantrel=$2
pages=5

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  [ -f "$work/log/error_log" ] && tail -n 20 "$work/log/error_log"
  exit 1
}

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd" ] || skip "no cupsd (the cups package is not installed)"
[ -e /usr/lib/cups/backend/cups-pdf ] || skip "no cups-pdf backend (the cups-pdf package is not installed)"
command -v lpadmin >/dev/null || skip "no lpadmin (the cups-client package is not installed)"
# The scheduler runs the cups-pdf backend (owner-only, root) only when it runs as root itself.
[ "$(id -u)" -eq 0 ] || skip "the cups-pdf printer needs a scheduler started as root"

work=$(mktemp -d /tmp/vantrel-cups.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/conf/ppd" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/home"
socket=$work/cups.sock
cupsd_pid=
outputs=() # the job PDFs, removed at the end
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ ${#outputs[@]} -gt 0 ] && rm -f "${outputs[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/conf/cupsd.conf" <<CONF
Listen $socket
Browsing No
WebInterface No
LogLevel info
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$work/conf/cups-files.conf" <<CONF
SystemGroup root
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
CONF

"$cupsd" -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" >"$work/log/stdout" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$socket
unset LPDEST PRINTER
for _ in $(seq 50); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.2
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  cat "$work/log/stdout"
  skip "the print scheduler could not be started"
fi

# pdftocairo keeps the text of the pages searchable on its way through PostScript.
lpadmin -p VantrelPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
  -o pdftops-renderer-default=pdftocairo 2>/dev/null || fail "lpadmin could not add the cups-pdf queue"
lpadmin -d VantrelPDF || fail "lpadmin could not make the cups-pdf queue the default"
lpstat -d | grep -q VantrelPDF || fail "the cups-pdf queue is not the default"

# cups-pdf writes into the PDF folder of the job's owner, naming the file after the job.
user=$(id -un)
outdir=$(getent passwd "$user" | cut -d: -f6)/PDF

# The PDF of the finished job whose name starts with $1, once the queue is empty.
job_pdf() {
  local found=
  for _ in $(seq 120); do
    found=$(ls "$outdir/$1"*.pdf 2>/dev/null | head -n 1)
    if [ -n "$found" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then
      break
    fi
    sleep 0.5
  done
  [ -n "$found" ] && [ -s "$found" ] || fail "no PDF from the print job $1 in $outdir"
  echo "$found"
}
page_count() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }

# 1. Kept pages as the report run hands them over: one printer page each, in order.
title="vantrel-test-$$-$RANDOM"
# A home of its own: no per-user lpoptions choose another default printer.
HOME=$work/home QT_QPA_PLATFORM=offscreen "$driver" --title "$title" "$pages" ||
  fail "the program did not print (exit $?)"
output=$(job_pdf "$title") || exit 1
outputs+=("$output")
count=$(page_count "$output")
[ "$count" = "$pages" ] || fail "the printed PDF has $count pages, not $pages"
pdfinfo "$output" | grep -q "612 x 792 pts" || fail "the printed pages are not letter size"
for page in $(seq "$pages"); do
  pagetext=$(pdftotext -f "$page" -l "$page" "$output" - | tr -s '[:space:]' ' ')
  echo "$pagetext" | grep -q "Page $page\b" || fail "printer page $page does not read \"Page $page\": $pagetext"
done
echo "printed $pages kept pages through the cups-pdf queue"

# 2. A short report of a collection, printed by the program's command line: the same pages as
#    its PDF, with the entries on them.
blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
printf '%s\r\n' "$blank" >"$work/List.csv"
for i in $(seq -w 1 120); do
  printf '"Program %s","72687",12.75,"","","Office","Acme","","","","",10.00,"","","","","","","","",0,80000,100,80000,100,"Acme (Program %s)","Program %s (Acme)",0,"","",""\r\n' \
    "$i" "$i" "$i" >>"$work/List.csv"
done
run() { HOME=$work/home XDG_CONFIG_HOME=$work/home QT_QPA_PLATFORM=offscreen "$vantrel" "$@"; }
run --from-csv "$work/List.csv" >/dev/null || fail "could not make the collection"
run --print JUSTTITLEREPORT --pdf "$work/report.pdf" "$work/List.VTL" || fail "--pdf exit $?"
before=$(ls "$outdir"/JUSTTITLEREPORT*.pdf 2>/dev/null)
run --print JUSTTITLEREPORT --printer "$work/List.VTL" || fail "--printer exit $?"
report=
for _ in $(seq 120); do
  report=$(comm -13 <(echo "$before") <(ls "$outdir"/JUSTTITLEREPORT*.pdf 2>/dev/null) | head -n 1)
  [ -n "$report" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && break
  sleep 0.5
done
[ -n "$report" ] && [ -s "$report" ] || fail "no PDF from the printed report in $outdir"
outputs+=("$report")
expected=$(page_count "$work/report.pdf")
[ "$(page_count "$report")" = "$expected" ] ||
  fail "the printed report has $(page_count "$report") pages, its PDF $expected"
printed_text=$(pdftotext "$report" - | tr -s '[:space:]' ' ')
for entry in "Program 001" "Program 060" "Program 120"; do
  echo "$printed_text" | grep -q "$entry" || fail "the printed report lacks \"$entry\""
done
echo "printed JUSTTITLEREPORT ($expected pages) through the cups-pdf queue"
