#!/usr/bin/env bash
# Prints kept pages through the real print system: a scheduler of its own (private sockets and
# folders, so it neither needs nor disturbs the machine's print service) with the cups-pdf
# virtual printer as the default queue, then checks the PDF that the job produced.
#   cups_pdf_printer.sh PRINT_DRIVER
# Exit 77 (skipped) only where the scheduler cannot be started.
set -uo pipefail

driver=$1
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
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "no cups-pdf backend (the cups-pdf package is not installed)"
command -v lpadmin >/dev/null || skip "no lpadmin (the cups-client package is not installed)"
# The scheduler runs the cups-pdf backend (owner-only, root) only when it runs as root itself.
[ "$(id -u)" -eq 0 ] || skip "the cups-pdf printer needs a scheduler started as root"

work=$(mktemp -d /tmp/vantrel-cups.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/conf/ppd" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/home"
socket=$work/cups.sock
cupsd_pid=
output=
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ -n "$output" ] && rm -f "$output"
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
title="vantrel-test-$$-$RANDOM"
# A home of its own: no per-user lpoptions choose another default printer.
HOME=$work/home QT_QPA_PLATFORM=offscreen "$driver" --title "$title" "$pages" ||
  fail "the program did not print (exit $?)"

for _ in $(seq 120); do
  output=$(ls "$outdir/$title"*.pdf 2>/dev/null | head -n 1)
  if [ -n "$output" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then
    break
  fi
  sleep 0.5
done
[ -n "$output" ] && [ -s "$output" ] || fail "no PDF from the print job in $outdir"

count=$(pdfinfo "$output" | awk '/^Pages:/ {print $2}')
[ "$count" = "$pages" ] || fail "the printed PDF has $count pages, not $pages"
pdfinfo "$output" | grep -q "612 x 792 pts" || fail "the printed pages are not letter size"
for page in $(seq "$pages"); do
  # One text per printer page, in order: page N holds "Page N".
  pagetext=$(pdftotext -f "$page" -l "$page" "$output" - | tr -s '[:space:]' ' ')
  echo "$pagetext" | grep -q "Page $page\b" || fail "printer page $page does not read \"Page $page\": $pagetext"
done
echo "printed $pages pages through the cups-pdf queue into $(basename "$output")"
