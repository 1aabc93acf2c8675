#!/usr/bin/env bash
# Checks that the layers depend in one direction only:
#   core (data/, platform/)  <-  render (reports/, labels/, platform/images/)  <-  windows (*/gui/, app/, dialogs/)
# The core includes no Qt Gui or Widgets header, the render library no Widgets header, and
# neither includes a header of a layer above it. Prints each offending line; exits 1 on any.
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

core=$(ls data/*.h data/*.cpp platform/*.h platform/*.cpp 2>/dev/null)
render=$(ls reports/*.h reports/*.cpp labels/*.h labels/*.cpp platform/images/*.h platform/images/*.cpp 2>/dev/null || true)

gui_modules='QtGui|QtWidgets|QtPrintSupport|QtSvg|QtSvgWidgets|QtHelp'
# Qt Gui's classes as the core could name them without a module prefix.
gui_classes='QImage|QPainter|QPixmap|QFont|QFontMetrics|QColor|QPicture|QPdfWriter|QGuiApplication|QIcon|QTextDocument|QPageSize|QPen|QBrush|QTransform|QSvgRenderer'
widget_classes='QWidget|QApplication|QDialog|QMainWindow|QLabel|QMessageBox|QPrinter|QPrintDialog|QAbstractButton|QPushButton|QLineEdit|QScrollArea|QToolBar|QStatusBar|QMenu|QAction'
upper_layers='"(app|dialogs|reports|labels)/|"[a-z]+/gui/|"platform/images/'
window_layers='"(app|dialogs)/|"[a-z]+/gui/'

# shellcheck disable=SC2086
offend "core files including a Qt Gui or Widgets header" \
  "$(grep -nE "#include *<(($gui_modules)/|($gui_classes|$widget_classes)>)" $core || true)"
# shellcheck disable=SC2086
offend "core files including a header of a layer above them" \
  "$(grep -nE "#include *($upper_layers)" $core || true)"
if [ -n "$render" ]; then
  # shellcheck disable=SC2086
  offend "render files including a Widgets header" \
    "$(grep -nE "#include *<((QtWidgets|QtPrintSupport|QtSvgWidgets)/|($widget_classes)>)" $render || true)"
  # shellcheck disable=SC2086
  offend "render files including a header of the windows" \
    "$(grep -nE "#include *($window_layers)" $render || true)"
fi
[ "$status" = 0 ] && echo "layers: one direction only"
exit "$status"
