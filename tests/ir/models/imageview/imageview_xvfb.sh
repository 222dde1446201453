#!/bin/sh
# Runs the image view's X input program under Xvfb with the threaded render loop, keeps its
# screenshots in the build tree and compares them with the goldens (ImageMagick's compare, a few
# pixels of antialiasing allowed; TYX_UPDATE_GOLDEN=1 rewrites them). The scene graph's log must
# name the threaded loop. Exit 77 (skipped, see tests/support/skips.sh) without Xvfb or
# xdotool.
#     imageview_xvfb.sh <program> <golden folder> <screenshot folder>
. "$(dirname "$0")/../../../support/skips.sh"
command -v Xvfb >/dev/null 2>&1 || skipped "Xvfb is missing"
# An Xvfb server of its own on a display the server chooses (xvfb.py), so that runs side by side
# never meet on one display.
xvfb="$(dirname "$0")/../../../support/python/xvfb.py"
command -v xdotool >/dev/null 2>&1 || skipped "xdotool is missing"
program=$1 golden=$2 shots=$3
mkdir -p "$shots"
log="$shots/qsg.log"
# Under AddressSanitizer every fault of the program still stops it; leaks are not judged here,
# since the GL driver's allocations come from modules it unloads before the leak check can name
# them (the offscreen input tests judge the view's own, the glyph font included).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
/usr/bin/python3 "$xvfb" -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=threaded QSG_INFO=1 \
    "$program" "$shots" 2>"$log"
status=$?
cat "$log" | grep -v "^qt.scenegraph" | head -20
[ $status -eq 0 ] || { echo "the program failed ($status)"; exit 1; }
grep -q "threaded render loop" "$log" || { echo "the scene graph log names no threaded render loop"; exit 1; }
failed=0
for shot in 1-created.png 2-shift-drag.png 3-rotated.png 4-zoomed.png; do
    if [ "${TYX_UPDATE_GOLDEN:-0}" = 1 ]; then
        cp "$shots/$shot" "$golden/$shot"
        continue
    fi
    differing=$(compare -metric AE -fuzz 8% "$shots/$shot" "$golden/$shot" null: 2>&1)
    case $differing in
        ''|*[!0-9]*) echo "$shot: $differing"; failed=1 ;;
        *) [ "$differing" -le 40 ] || { echo "$shot: $differing pixels differ"; failed=1; } ;;
    esac
done
exit $failed
