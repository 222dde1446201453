#!/bin/sh
# Runs the calibration editor's screenshot program under Xvfb; the pictures stay in the build
# tree for review. Exit 77 (skipped) without xvfb-run.
#     usercal_views_xvfb.sh <program> <output folder>
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing: skipped"; exit 77; }
mkdir -p "$2"
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$1" "$2"
