#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts it on its
# default embedded database (program folder inside the build tree).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
exec "$build/program/Brontesa2" "$@"
