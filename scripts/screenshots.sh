#!/bin/sh
# A picture of every screen and dialog of the suite (each tab of a screen
# too), at 1024x768 and at 1280x1024, into <folder>/<size>/ (default:
# build/screens); what the screen check finds is listed on the way.
# With --filled the pictures are taken on a database filled with long,
# realistic values (host/screens/filled.sql) instead of the empty one.
# Needs a build (scripts/test.sh or cmake --build build).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
filled=no
if [ "${1:-}" = "--filled" ]; then
    filled=yes
    shift
fi
out=${1:-$build/screens}
status=0
for size in 1024x768 1280x1024; do
    work=$(mktemp -d)
    cp "$build/program/Iniziali/tessaro.db" "$build/program/Iniziali/tmp.db" "$work/"
    if [ $filled = yes ]; then
        sqlite3 -bail "$work/tessaro.db" < "$root/host/screens/filled.sql"
    fi
    mkdir -p "$work/ComponenteStampa" "$work/settings" "$out/$size"
    cp "$build/program/Iniziali/ComponenteStampa/RPTDATA.db" "$work/ComponenteStampa/" 2>/dev/null || true
    echo "== $size -> $out/$size"
    QT_QPA_PLATFORM="offscreen:configfile=$root/host/screens/$size.json" \
    BRONTESA_PROGRAM_DIR="$work" BRONTESA_SETTINGS_DIR="$work/settings" \
    BRONTESA_SCREENSHOTS="$out/$size" "$build/program/Brontesa2" || status=1
    rm -rf "$work"
done
exit $status
