#!/usr/bin/env bash
# Every crafted collection through the command line's export and its full listing and custom
# report: exit 0 or 1 with the error (2 for a printout with nothing to print), never a crash or
# a hang, and a refused file left as it was.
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
  for printout in "TITLEREPORT" "CUSTOMREPORT2 --fields 1,2,8,10,notes,system --sort Value --from 1 --to 1e9"; do
    status=0
    # shellcheck disable=SC2086 # the printout's options are words of their own
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$vantrel" --print $printout \
      --pdf printed.pdf "$name" > out.txt 2> err.txt || status=$?
    case "$status" in
      0 | 1 | 2) ;;
      *) fail "$name: --print $printout: exit $status (124 is a hang, above 128 a crash): $(cat err.txt)" ;;
    esac
    rm -f printed.pdf
  done
  if [ "$outcome" = refused ] || [ "$outcome" = asks ]; then
    [ "$(fingerprint "$name")" = "$before" ] || fail "$name was changed"
  fi
  tried=$((tried + 1))
done < list.txt
[ "$tried" -ge 18 ] || fail "only $tried crafted files"
echo "crafted collections through the command line: $tried"
