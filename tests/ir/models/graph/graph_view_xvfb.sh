#!/bin/sh
# Runs the plot's page under Xvfb with the threaded render loop; the screenshot stays in the
# build tree for review. Exit 77 (skipped, see tests/support/skips.sh) without Xvfb.
#     graph_view_xvfb.sh <program> <page.qml> <screenshot.png>
. "$(dirname "$0")/../../../support/skips.sh"
command -v Xvfb >/dev/null 2>&1 || skipped "Xvfb is missing"
# An Xvfb server of its own on a display the server chooses (xvfb.py), so that runs side by side
# never meet on one display.
xvfb="$(dirname "$0")/../../../support/python/xvfb.py"
mkdir -p "$(dirname "$3")"
exec /usr/bin/python3 "$xvfb" -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=threaded "$1" "$2" "$3"
