#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRONTESA_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target datovia_paging
"$build/bench/datovia_paging"
