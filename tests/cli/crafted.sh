#!/usr/bin/env bash
# Every crafted collection through the command line's export: exit 0 or 1 with the error,
# never a crash or a hang, and a refused file left as it was.
source "$(dirname "$0")/common.bash"
crafted="${VANTREL_CRAFTED:?the tool that makes the crafted collections}"
fingerprint() { if [ -f "$1" ] && [ ! -L "$1" ]; then sha256sum < "$1"; else echo special; fi; }

"$crafted" "$work" > list.txt
tried=0
while read -r name outcome; do
  before="$(fingerprint "$name")"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$vantrel" --to-csv "$name" \
    > out.txt 2> err.txt || status=$?
  case "$status" in
    0) ;;
    1) grep -q 'Error: ' err.txt || fail "$name: exit 1 without an error: $(cat err.txt)" ;;
    *) fail "$name: exit $status (124 is a hang, above 128 a crash): $(cat err.txt)" ;;
  esac
  if [ "$outcome" = refused ] || [ "$outcome" = asks ]; then
    [ "$(fingerprint "$name")" = "$before" ] || fail "$name was changed"
  fi
  tried=$((tried + 1))
done < list.txt
[ "$tried" -ge 18 ] || fail "only $tried crafted files"

# Each whose keys need rebuilding through --rebuild-keys: every record kept, and the file
# reads in key order afterwards.
if command -v sqlite3 > /dev/null; then
  rebuilt=0
  while read -r name outcome; do
    [ "$outcome" = asks ] || continue
    before="$(sqlite3 "$name" 'select count(*) from entry')"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$vantrel" --rebuild-keys "$name" \
      > out.txt 2> err.txt || status=$?
    [ "$status" = 0 ] || fail "$name: --rebuild-keys exit $status: $(cat err.txt)"
    [ "$(sqlite3 "$name" 'select count(*) from entry')" = "$before" ] ||
      fail "$name: --rebuild-keys lost records ($before before)"
    [ "$(sqlite3 "$name" "select count(*) from sqlite_schema where type = 'table' and name = 'entry'")" = 1 ] ||
      fail "$name: --rebuild-keys dropped the table"
    # A printout reads in key order, which needs every key.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$vantrel" --print JUSTTITLEREPORT \
      --pdf "$name.pdf" "$name" > /dev/null 2> err.txt || fail "$name: after --rebuild-keys: $(cat err.txt)"
    rebuilt=$((rebuilt + 1))
  done < list.txt
  [ "$rebuilt" -ge 4 ] || fail "only $rebuilt crafted files to rebuild"
fi
echo "crafted collections through the command line: $tried"
