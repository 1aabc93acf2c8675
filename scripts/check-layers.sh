#!/usr/bin/env bash
# Checks that the layers depend in one direction only:
#   record  <-  store  <-  data services  <-  session  <-  render  <-  windows
# The record, the store, the data services and the session are data/ and platform/, split by the
# file lists of CMakeLists.txt (VANTREL_RECORD_SOURCES, VANTREL_STORE_SOURCES,
# VANTREL_SERVICES_SOURCES, VANTREL_SESSION_SOURCES; a
# header belongs to the layer of its .cpp). Render is reports/, labels/ and platform/images/; the
# windows are */gui/, app/, dialogs/ and resources/.
# No layer includes a header of a layer above it, the core includes no Qt Gui or Widgets header,
# the render library no Widgets header, and every file of data/ and platform/ has a layer.
# Prints each offending line; exits 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
offend() { # $1: what is wrong, then grep output lines
  local what=$1
  shift
  if [ -n "$*" ]; then
    printf '%s\n' "$what:" "$@"
    status=1
  fi
}

# The .cpp files of a file list in CMakeLists.txt, one a line.
listed() {
  sed -n "/^set($1\$/,/)/p" CMakeLists.txt | grep -oE '[A-Za-z0-9_/]+\.cpp'
}
declare -A layer_of rank_of
rank_of=([record]=1 [store]=2 [services]=3 [session]=4 [render]=5 [windows]=6)
for layer in record store services session; do
  var="VANTREL_${layer^^}_SOURCES"
  files=$(listed "$var" || true)
  if [ -z "$files" ]; then
    offend "CMakeLists.txt has no file list $var" "$var"
    continue
  fi
  for cpp in $files; do
    layer_of[$cpp]=$layer
    [ -f "${cpp%.cpp}.h" ] && layer_of[${cpp%.cpp}.h]=$layer
  done
done

# The layer of a repository path, empty for one outside the program (tests, bench).
layer() {
  local path=$1
  if [ -n "${layer_of[$path]:-}" ]; then
    echo "${layer_of[$path]}"
  elif [[ $path =~ ^(app|dialogs|resources)/ || $path =~ ^[a-z]+/gui/ ]]; then
    echo windows
  elif [[ $path =~ ^(reports|labels|platform/images)/ ]]; then
    echo render
  elif [[ $path =~ ^(data|platform)/ ]]; then
    echo unknown
  fi
}

core=$(ls data/*.h data/*.cpp platform/*.h platform/*.cpp 2>/dev/null)
render=$(ls reports/*.h reports/*.cpp labels/*.h labels/*.cpp platform/images/*.h platform/images/*.cpp 2>/dev/null || true)

unlayered=()
for file in $core; do
  [ -n "${layer_of[$file]:-}" ] || unlayered+=("$file")
done
offend "core files in no layer's file list of CMakeLists.txt" "${unlayered[@]}"

# A layer includes headers of its own layer and those below it only.
upward=()
for file in $core $render; do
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

gui_modules='QtGui|QtWidgets|QtPrintSupport|QtSvg|QtSvgWidgets|QtHelp'
# Qt Gui's classes as the core could name them without a module prefix.
gui_classes='QImage|QPainter|QPixmap|QFont|QFontMetrics|QColor|QPicture|QPdfWriter|QGuiApplication|QIcon|QTextDocument|QPageSize|QPen|QBrush|QTransform|QSvgRenderer'
widget_classes='QWidget|QApplication|QDialog|QMainWindow|QLabel|QMessageBox|QPrinter|QPrintDialog|QAbstractButton|QPushButton|QLineEdit|QScrollArea|QToolBar|QStatusBar|QMenu|QAction'

# shellcheck disable=SC2086
offend "core files including a Qt Gui or Widgets header" \
  "$(grep -nE "#include *<(($gui_modules)/|($gui_classes|$widget_classes)>)" $core || true)"
if [ -n "$render" ]; then
  # shellcheck disable=SC2086
  offend "render files including a Widgets header" \
    "$(grep -nE "#include *<((QtWidgets|QtPrintSupport|QtSvgWidgets)/|($widget_classes)>)" $render || true)"
fi
[ "$status" = 0 ] && echo "layers: one direction only"
exit "$status"
