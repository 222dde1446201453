#!/bin/sh
# Runs the plot's page under Xvfb with the threaded render loop; the screenshot stays in the
# build tree for review. Exit 77 (skipped) without xvfb-run.
#     graph_view_xvfb.sh <program> <page.qml> <screenshot.png>
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing: skipped"; exit 77; }
mkdir -p "$(dirname "$3")"
exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=threaded "$1" "$2" "$3"
