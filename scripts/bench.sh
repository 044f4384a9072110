#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks: all of them, or those named
# (./scripts/bench.sh statistics_reports).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-bench}
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(datovia_paging customers_registry statistics_reports suite_at_scale print_road host_start)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target databases "${benches[@]}"
for bench in "${benches[@]}"; do
  "$build/bench/$bench"
done
