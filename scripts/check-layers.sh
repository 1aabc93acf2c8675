#!/usr/bin/env bash
# Checks that the layers depend in one direction only:
#   record  <-  store  <-  data services  <-  session  <-  render  <-  windows
# A file's folder is its layer:
#   record     data/record/
#   store      platform/store/
#   services   data/services/, platform/services/
#   session    data/session/
#   render     reports/, labels/ (outside their gui/), platform/images/
#   windows    every gui/ folder, app/, dialogs/, resources/
# Each layer's library in CMakeLists.txt lists exactly the .cpp files of its folders, no layer
# includes a header of a layer above it, the core includes no Qt Gui or Widgets header and the
# render library no Widgets header. Prints each offending line; exits 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
offend() { # $1: what is wrong, then the offending lines
  local what=$1
  shift
  if [ -n "$*" ]; then
    printf '%s\n' "$what:" "$@"
    status=1
  fi
}

declare -A rank_of=([record]=1 [store]=2 [services]=3 [session]=4 [render]=5 [windows]=6)

# The layer of a repository path, empty for one outside the program (tests, bench), "unknown"
# for a file of data/ or platform/ outside every layer's folder.
layer() {
  case $1 in
    data/record/*) echo record ;;
    platform/store/*) echo store ;;
    data/services/* | platform/services/*) echo services ;;
    data/session/*) echo session ;;
    */gui/* | app/* | dialogs/* | resources/*) echo windows ;;
    reports/* | labels/* | platform/images/*) echo render ;;
    data/* | platform/*) echo unknown ;;
  esac
}

# The program's sources (tests and benchmarks are outside every layer).
program=$(git ls-files --cached --others --exclude-standard -- \
  'app/*' 'data/*' 'platform/*' 'reports/*' 'labels/*' 'dialogs/*' | grep -E '\.(h|cpp)$')

# The .cpp files of a file list in CMakeLists.txt, sorted, one a line.
listed() {
  sed -n "/^set($1\$/,/)/p" CMakeLists.txt | grep -oE '[A-Za-z0-9_/]+\.cpp' | sort
}
# The .cpp files that the folders of a layer hold, sorted, one a line.
held() {
  local want=$1 file
  for file in $program; do
    [[ $file == *.cpp ]] || continue
    [ "$(layer "$file")" = "$want" ] && [ "$file" != app/main.cpp ] && echo "$file"
  done | sort
}

# Each library builds the files of its layer's folders, no more and no fewer.
for pair in record:RECORD store:STORE services:SERVICES session:SESSION render:RENDER windows:GUI; do
  name=${pair%%:*}
  var="VANTREL_${pair##*:}_SOURCES"
  offend "files of the $name layer that $var in CMakeLists.txt leaves out" \
    $(comm -13 <(listed "$var") <(held "$name"))
  offend "files in $var of CMakeLists.txt that are not in the $name layer's folders" \
    $(comm -23 <(listed "$var") <(held "$name"))
done


unlayered=()
for file in $program; do
  [ "$(layer "$file")" = unknown ] && unlayered+=("$file")
done
offend "files of data/ or platform/ outside every layer's folder" "${unlayered[@]}"

# A layer includes headers of its own layer and those below it only.
upward=()
for file in $program; do
  from=$(layer "$file")
  [ "$from" = unknown ] && continue
  while IFS=: read -r line target; do
    to=$(layer "$target")
    [ -z "$to" ] && continue
    if [ "$to" = unknown ] || [ "${rank_of[$to]}" -gt "${rank_of[$from]}" ]; then
      upward+=("$file:$line: $from includes $target ($to)")
    fi
  done < <(grep -noE '#include *"[^"]+"' "$file" | sed -E 's/#include *"([^"]+)"/\1/')
done
offend "files including a header of a layer above them" "${upward[@]}"

core=$(for file in $program; do
  case $(layer "$file") in record | store | services | session) echo "$file" ;; esac
done)
render=$(for file in $program; do [ "$(layer "$file")" = render ] && echo "$file"; done || true)

gui_modules='QtGui|QtWidgets|QtPrintSupport|QtSvg|QtSvgWidgets|QtHelp'
# Qt Gui's classes as the core could name them without a module prefix.
gui_classes='QImage|QPainter|QPixmap|QFont|QFontMetrics|QColor|QPicture|QPdfWriter|QGuiApplication|QIcon|QTextDocument|QPageSize|QPen|QBrush|QTransform|QSvgRenderer'
widget_classes='QWidget|QApplication|QDialog|QMainWindow|QLabel|QMessageBox|QPrinter|QPrintDialog|QAbstractButton|QPushButton|QLineEdit|QScrollArea|QToolBar|QStatusBar|QMenu|QAction'

# shellcheck disable=SC2086
offend "core files including a Qt Gui or Widgets header" \
  "$(grep -nE "#include *<(($gui_modules)/|($gui_classes|$widget_classes)>)" $core || true)"
# shellcheck disable=SC2086
offend "render files including a Widgets header" \
  "$(grep -nE "#include *<((QtWidgets|QtPrintSupport|QtSvgWidgets)/|($widget_classes)>)" $render || true)"

# The main window reads and changes the open collection through its operations only: no
# record buffer (MOV, CHG) and no CURRENT* of the collection outside data/session/. CURRENTTAB
# and CURRENTTEXT are the list panel's own (the tab shown), not the collection's. Comments
# may name them.
app_sources=$(for file in $program; do case $file in app/*) echo "$file" ;; esac; done)
collection_state='(\.|->)(MOV|CHG)\b|\bCURRENT[A-Z]*\b'
# shellcheck disable=SC2086
offend "main-window files using the collection's buffers or its shown entry directly" \
  "$(grep -nE "$collection_state" $app_sources | sed -E 's#//.*##; s/\bCURRENT(TAB|TEXT)\b//g' |
    grep -E "$collection_state" || true)"

[ "$status" = 0 ] && echo "layers: one direction only"
exit "$status"
