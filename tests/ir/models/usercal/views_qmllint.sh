#!/bin/sh
# Lints every QML file under a folder with qmllint (qt6-declarative-dev-tools), after writing the
# type descriptions of the project's QML modules; any warning or failure of qmllint fails.
# Usage: views_qmllint.sh <type writer> <types folder> <QML folder>
set -eu
writer=$1
types=$2
folder=$3
qmllint=/usr/lib/qt6/bin/qmllint
rm -rf "$types"
"$writer" "$types"
status=0
for file in $(find "$folder" -name '*.qml' | sort); do
    if ! output=$("$qmllint" -I "$types" "$file" 2>&1) || [ -n "$output" ]; then
        printf '%s\n' "$output"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "qmllint: every file of $folder is clean"
exit "$status"
