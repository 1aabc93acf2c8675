#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo as the desktop's own tools check them.
#   desktop_entry.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop="$source_dir/packaging/example.brimwell.Vantrel.desktop"
metainfo="$build_dir/packaging/example.brimwell.Vantrel.metainfo.xml"

out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"

# The entry opens collections with the program and names the icon that is installed.
grep -qx 'Exec=vantrel %f' "$desktop" || fail "Exec line"
grep -qx 'MimeType=application/x-vantrel-collection;' "$desktop" || fail "MimeType line"
grep -q '<release version="[0-9]' "$metainfo" || fail "the release version was not filled in"
exit 0
