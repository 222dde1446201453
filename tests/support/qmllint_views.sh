#!/bin/sh
# Lints every QML file under a folder with qmllint (qt6-declarative-dev-tools), after writing the
# type descriptions of the project's QML modules; any warning or failure of qmllint fails.
# Usage: qmllint_views.sh <type writer> <types folder> <QML folder> [<folder placed beside> ...]
# Folders given after the QML folder are what the views import by relative path (as they lie in
# the Qt resources): the QML folder and they are copied side by side below the types folder, and
# the copy is linted.
set -eu
writer=$1
types=$2
folder=$3
shift 3
qmllint=/usr/lib/qt6/bin/qmllint
rm -rf "$types"
"$writer" "$types"
if [ "$#" -gt 0 ]; then
    root="$types/views"
    mkdir -p "$root"
    cp -R "$folder" "$root/"
    for beside in "$@"; do
        cp -R "$beside" "$root/"
    done
    folder="$root/$(basename "$folder")"
fi
status=0
for file in $(find "$folder" -name '*.qml' | sort); do
    if ! output=$("$qmllint" -I "$types" "$file" 2>&1) || [ -n "$output" ]; then
        printf '%s\n' "$output"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "qmllint: every file of $folder is clean"
exit "$status"
