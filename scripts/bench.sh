#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks: all of them, or those named
# (./scripts/bench.sh statistics_reports).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-bench}
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(datovia_paging customers_registry statistics_reports host_start suite_at_scale print_road)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target databases "${benches[@]}"
for bench in "${benches[@]}"; do
  "$build/bench/$bench"
  # Ten times the data, when host_start has made that database.
  if [ "$bench" = suite_at_scale ] && [ -f "${BRONTESA_BENCH_CACHE:-$HOME/.cache/brontesa-bench}/tessaro-10x.db" ]; then
    "$build/bench/$bench" 10
  fi
done
