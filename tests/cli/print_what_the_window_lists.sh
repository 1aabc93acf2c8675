#!/usr/bin/env bash
# vantrel --print keeps to the entries the window lists, fails (exit 1, saying so, writing
# nothing) when a record cannot be read, and is neither stopped nor swollen by a settings
# file that is not one.
source "$(dirname "$0")/common.bash"
command -v pdftotext >/dev/null && command -v sqlite3 >/dev/null ||
  { echo "SKIP: poppler-utils or sqlite3 missing"; exit 0; }
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
row() { # title, category, value
  printf '"%s","",0.00,"","","%s","Maker","","","","",%s,"","","","","","","","",0,0,0,0,0,"","",0,"","",""\r\n' "$@"
}

{
  row "" "" 0.00
  for i in $(seq 1 30); do row "Program $(printf %02d "$i")" "Tools" 1.00; done
  row "" "Ghost" 5.00 # no title: the window drops it on load
} > List.csv
run --from-csv List.csv > /dev/null || fail "making the collection"

# Records without a title, or marked deleted, are in none of the printouts.
sqlite3 List.VTL "UPDATE entry SET deleted = 1 WHERE title = 'Program 30'"
for printout in JUSTVALUEREPORT JUSTCATEGORYREPORT; do
  run --print "$printout" --pdf "$printout.pdf" List.VTL 2> err.txt || fail "$printout: exit $? $(cat err.txt)"
  pdftotext "$printout.pdf" "$printout.txt"
  grep -q 'Ghost' "$printout.txt" && fail "$printout printed the untitled record"
  grep -q 'Program 30' "$printout.txt" && fail "$printout printed the deleted record"
  grep -q 'Program 29' "$printout.txt" || fail "$printout lost an entry"
done
grep -q '\$29.00' JUSTVALUEREPORT.txt || fail "the value total counts what is not listed: $(grep -o '\$[0-9.]*' JUSTVALUEREPORT.txt | tail -1)"

# A record that cannot be read (notes far beyond their field), in the middle of the title
# order and then first in it: exit 1, the reason said, no PDF.
cp List.VTL Damaged.vtl
sqlite3 Damaged.vtl "UPDATE entry SET contents = printf('%.10000000c', 'x') WHERE title = 'Program 04'"
cp Damaged.vtl DamagedFirst.vtl
sqlite3 DamagedFirst.vtl "UPDATE entry SET contents = printf('%.10000000c', 'x') WHERE title = 'Program 01'"
for collection in Damaged.vtl DamagedFirst.vtl; do
  status=0
  run --print JUSTVALUEREPORT --pdf out.pdf "$collection" > /dev/null 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "$collection: exit $status after a record could not be read"
  grep -q 'could not be read' err.txt || fail "$collection: the failure is not said: $(cat err.txt)"
  [ ! -e out.pdf ] || fail "$collection: a PDF without some of its entries was written"
done

# A settings file that is not one: said, the defaults used, never a hang or a swollen run.
settings="$XDG_CONFIG_HOME/Vantrel.ini"
# Memory is bounded where the program runs under a bound (a sanitizer build reserves more).
memory=4000000
( ulimit -v "$memory"; run --version ) > /dev/null 2>&1 || memory=unlimited
for kind in pipe device huge folder; do
  rm -rf "$settings"
  case "$kind" in
    pipe) mkfifo "$settings" ;;
    device) ln -s /dev/zero "$settings" ;;
    huge) truncate -s 1536M "$settings" ;;
    folder) mkdir "$settings" ;;
  esac
  status=0
  ( ulimit -v "$memory"; timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
      "$vantrel" --print JUSTVALUEREPORT --pdf settings.pdf List.VTL ) > /dev/null 2> err.txt || status=$?
  [ "$status" = 0 ] || fail "$kind settings file: exit $status (124 is a hang): $(cat err.txt)"
  grep -q 'Vantrel.ini: .*the default field names are used' err.txt || fail "$kind settings file not said: $(cat err.txt)"
  [ -s settings.pdf ] || fail "$kind settings file: no PDF"
  rm -f settings.pdf
done
exit 0
