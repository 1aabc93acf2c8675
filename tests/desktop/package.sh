#!/usr/bin/env bash
# Builds the Debian package from the build tree, has lintian check it (no error, no warning),
# unpacks it into an empty folder and runs the program installed there: its version and a
# CSV round trip, with no display.
#   package.sh BUILD_DIR
set -euo pipefail
build_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$work"/out/vantrel_*.deb)"
[ -f "$deb" ] || fail "no package made"

depends="$(dpkg-deb -f "$deb" Depends)"
# libqt6sql6-sqlite: the help window's guide is read through that plugin, which nothing
# else brings in for certain.
for library in libqt6widgets6 libqt6svg6 libsqlite3-0 shared-mime-info libqt6sql6-sqlite libxlsxwriter; do
  grep -q "$library" <<< "$depends" || fail "Depends lacks $library: $depends"
done

# Debian's own checks of a package: changelog, copyright, compressed man page, hardening,
# description lines. Information tags are not faults.
command -v lintian > /dev/null 2>&1 || fail "lintian is not installed (scripts/install-deps.sh)"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 \
  || { grep -v 'root privileges' "$work/lintian.log" >&2; fail "lintian"; }
if grep -E '^(E|W): ' "$work/lintian.log" >&2; then fail "lintian reports the above"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/vantrel \
    usr/share/applications/example.brimwell.Vantrel.desktop \
    usr/share/metainfo/example.brimwell.Vantrel.metainfo.xml \
    usr/share/mime/packages/example.brimwell.Vantrel.xml \
    usr/share/icons/hicolor/scalable/apps/example.brimwell.Vantrel.svg \
    usr/share/icons/hicolor/48x48/apps/example.brimwell.Vantrel.png \
    usr/share/icons/hicolor/256x256/mimetypes/application-x-vantrel-collection.png \
    usr/share/man/man1/vantrel.1.gz \
    usr/share/doc/vantrel/copyright \
    usr/share/doc/vantrel/changelog.gz \
    usr/share/vantrel/help/vantrel.qhc; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done

installed="$root/usr/bin/vantrel"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$installed" "$@"; }
version="$(run --version)"
[ "$version" = "vantrel $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"

cd "$work"
blank='"","",0.00,"","","","","","","","",0.00,"","","","","","","","",0,0,0,0,0,"","",0,"","",""'
printf '%s\r\n' "$blank" > List.csv
printf '"Draw","72687",49.95,"","","Graphics","Acme","","","","",10.00,"","","","","","","","",0,80000,100,80000,100,"ACME","DRAW",0,"","",""\r\n' >> List.csv
run --from-csv List.csv > /dev/null || fail "installed --from-csv"
run --to-csv List.VTL > /dev/null || fail "installed --to-csv"
cmp List.csv List.CSV || fail "the installed program's round trip changed the bytes"

# The menu entry's command, as the desktop runs it on a collection: the window opens that
# collection (and names it in the settings, as the current one).
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/example.brimwell.Vantrel.desktop")"
mv List.VTL "My List.vtl"
read -r -a command <<< "${exec_line%% %f}"
mkdir -p config
env PATH="$root/usr/bin:$PATH" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
  "${command[@]}" "$work/My List.vtl" > window.log 2>&1 &
program=$!
opened=no
for _ in $(seq 1 100); do
  if grep -qx "KestrumFile=$work/My List.vtl" config/Vantrel.ini 2>/dev/null; then opened=yes; break; fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ "$opened" = yes ] || { cat window.log >&2; fail "the menu entry's command did not open the collection"; }
exit 0
