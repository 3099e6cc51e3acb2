#!/bin/sh
# Regenerates the PNG icons from texelscope.svg with Qt's SVG renderer (Debian: qt6-svg-dev).
# The PNGs are checked in; run this only after changing the SVG.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
c++ -std=c++17 -fPIC -O1 -o "$work/RenderIcons" "$here/RenderIcons.cpp" \
    $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Core)
QT_QPA_PLATFORM=offscreen "$work/RenderIcons" "$here/texelscope.svg" "$here"
