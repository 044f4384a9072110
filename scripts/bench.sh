#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target databases datovia_paging customers_registry statistics_reports
"$build/bench/datovia_paging"
"$build/bench/customers_registry"
"$build/bench/statistics_reports"
