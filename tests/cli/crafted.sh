#!/usr/bin/env bash
# Every crafted collection through the command line's export and its full listing and custom
# report: exit 0 or 1 with the error (2 for a printout with nothing to print), never a crash or
# a hang, and a refused file left as it was. Then every crafted target
# (what may stand at the name a writer writes, or beside it) under each writer of the
# command line: --to-csv, --from-csv and --print --pdf. A refused target leaves its folder
# exactly as it was; a replaced one becomes a regular file, nothing is written through a
# link, and no journal or work file is left beside it.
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

# What a folder holds: each name with its kind, a link's target and a regular file's bytes.
folder_print() {
  (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%y %f %l\n' | sort &&
    find . -mindepth 1 -maxdepth 1 -type f -exec sha256sum {} + | sort)
}
# The lines of a folder_print that are about one name.
entry_of() { awk -v n="$2" '$2 == n || $2 == "./" n' <<< "$1"; }
printf '"",""\r\n"One","Cat"\r\n"Two","Cat"\r\n' > Source.csv
run --from-csv Source.csv > /dev/null || fail "making the source collection"
targets=0
while read -r kind suffix as_file as_collection; do
  [ "$suffix" = - ] && suffix=
  for writer in to-csv from-csv pdf; do
    out="$work/out-$kind-$writer"
    mkdir "$out"
    case "$writer" in
      to-csv) [ -z "$suffix" ] || continue; cp Source.VTL "$out/T.vtl"; target="$out/T.CSV"
              args=(--replace --to-csv "$out/T.vtl"); expected="$as_file" ;;
      from-csv) [ -z "$suffix" ] || continue; cp Source.csv "$out/T.csv"; target="$out/T.VTL"
                args=(--replace --from-csv "$out/T.csv"); expected="$as_collection" ;;
      pdf) target="$out/T.pdf$suffix"
           args=(--print JUSTTITLEREPORT --pdf "$target" Source.VTL); expected="$as_file" ;;
    esac
    status=0
    "$crafted" --target "$kind" "$target" || status=$?
    [ "$status" = 3 ] && continue # cannot be made here (a device node needs root)
    [ "$status" = 0 ] || fail "$kind: the crafted target was not made"
    before="$(folder_print "$out")"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$vantrel" "${args[@]}" \
      > out.txt 2> err.txt || status=$?
    [ "$status" -le 2 ] || fail "$kind, $writer: exit $status: $(cat err.txt)"
    name="$(basename "$target")"
    if [ "$expected" = refused ]; then
      [ "$status" = 1 ] || fail "$kind, $writer: exit $status where a refusal was due"
      grep -q -e 'is not replaced' -e 'neither is replaced' -e 'not a regular file' -e 'is a folder' err.txt ||
        fail "$kind, $writer: the refusal does not say why: $(cat err.txt)"
      [ "$(folder_print "$out")" = "$before" ] || fail "$kind, $writer: the folder was changed"
    else
      [ "$status" = 0 ] || fail "$kind, $writer: exit $status: $(cat err.txt)"
      [ -f "$target" ] && [ ! -L "$target" ] || fail "$kind, $writer: no regular file at $name"
      for pointee in pointee.vtl pointee.txt pointee absent.txt; do
        a="$(entry_of "$before" "$pointee")"
        b="$(entry_of "$(folder_print "$out")" "$pointee")"
        [ "$a" = "$b" ] || fail "$kind, $writer: $pointee was touched through the link"
      done
      left="$(cd "$out" && ls -A | grep -F -e "$name-" -e ".$name." -e "$name.lock" || true)"
      [ -z "$left" ] || fail "$kind, $writer: left beside the target: $left"
    fi
    targets=$((targets + 1))
  done
done < <("$crafted" --targets)
[ "$targets" -ge 30 ] || fail "only $targets crafted targets tried"
echo "crafted targets through the command line's writers: $targets"
