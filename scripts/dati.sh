#!/usr/bin/env bash
# Runs the program folder's backup and restore tool, built first when the
# build tree lacks it; the database is $BRONTESA_PROGRAM_DIR/tessaro.db
# (default: the build's program folder) unless --database names another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
tool=$build/program/brontesa-dati
if [ ! -x "$tool" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    "$root/scripts/install-deps.sh" >&2
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  fi
  cmake --build "$build" --target brontesa-dati >&2
fi
export BRONTESA_PROGRAM_DIR=${BRONTESA_PROGRAM_DIR:-$build/program}
exec "$tool" "$@"
