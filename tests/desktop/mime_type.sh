#!/usr/bin/env bash
# The collection MIME type installed into a private XDG data folder: shared-mime-info
# recognises a collection by its name and, without one, by its SQLite application id,
# while other SQLite files keep their own type.
#   mime_type.sh PROGRAM SOURCE_DIR
set -euo pipefail
vantrel="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/share/mime/packages" "$work/home"
cp "$source_dir/packaging/example.brimwell.Vantrel.mime.xml" "$work/share/mime/packages/"
# The database Debian ships gives the SQLite type these are compared with.
cp /usr/share/mime/packages/freedesktop.org.xml "$work/share/mime/packages/"
update-mime-database "$work/share/mime"
export XDG_DATA_DIRS="$work/share" XDG_DATA_HOME="$work/home"

type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

cd "$work"
printf '"","",0.00\r\n"Word","",0.00\r\n' > List.csv
env -u DISPLAY QT_QPA_PLATFORM=offscreen "$vantrel" --from-csv List.csv > /dev/null
mv List.VTL List.vtl
cp List.vtl "Named otherwise"
sqlite3 Other.db 'create table t(a)'
mv Other.db "Some database"

[ "$(type_of List.vtl)" = application/x-vantrel-collection ] || fail "by name: $(type_of List.vtl)"
[ "$(type_of 'Named otherwise')" = application/x-vantrel-collection ] \
  || fail "by content: $(type_of 'Named otherwise')"
[ "$(type_of 'Some database')" = application/vnd.sqlite3 ] \
  || fail "another SQLite file: $(type_of 'Some database')"
exit 0
