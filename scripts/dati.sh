#!/usr/bin/env bash
# Runs the backup, restore and connection tool of the build's program
# folder (installed, it is brontesa-dati in the program folder). Never
# builds or installs anything: a scheduled backup must not wait on a
# compiler or a password. The database is the one the suite uses (the
# program folder's ConnStr.INI; $BRONTESA_PROGRAM_DIR, default the build's
# program folder) unless --database names another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
tool=$build/program/brontesa-dati
if [ ! -x "$tool" ]; then
  echo "Il programma $tool non è stato trovato: costruirlo prima con" >&2
  echo "  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build $build --target brontesa-dati" >&2
  echo "(o usare brontesa-dati nella cartella del programma installato)." >&2
  exit 1
fi
export BRONTESA_PROGRAM_DIR=${BRONTESA_PROGRAM_DIR:-$build/program}
exec "$tool" "$@"
