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

# Release notes for every version, and the package's changelog of the same versions.
version="$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
python3 - "$metainfo" "$source_dir/packaging/changelog" "$version" << 'PY' || fail "release notes"
import re, sys, xml.etree.ElementTree as ET
metainfo, changelog, version = sys.argv[1:]
releases = ET.parse(metainfo).getroot().find('releases').findall('release')
notes = [r.get('version') for r in releases]
for r in releases:
    if r.find('description') is None or not ''.join(r.find('description').itertext()).strip():
        sys.exit('release %s has no notes' % r.get('version'))
logged = re.findall(r'^vantrel \(([^)]+)\)', open(changelog).read(), re.M)
if notes[:1] != [version] or logged != notes:
    sys.exit('metainfo %s, changelog %s, project %s' % (notes, logged, version))
PY
exit 0
