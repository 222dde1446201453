#!/bin/sh
# Runs the calibration editor's screenshot program under Xvfb; the pictures stay in the build
# tree for review. Exit 77 (skipped, see tests/support/skips.sh) without Xvfb.
#     usercal_views_xvfb.sh <program> <output folder>
. "$(dirname "$0")/../../../support/skips.sh"
command -v Xvfb >/dev/null 2>&1 || skipped "Xvfb is missing"
# An Xvfb server of its own on a display the server chooses (xvfb.py), so that runs side by side
# never meet on one display.
xvfb="$(dirname "$0")/../../../support/python/xvfb.py"
mkdir -p "$2"
exec /usr/bin/python3 "$xvfb" -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$1" "$2"
