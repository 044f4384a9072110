#!/usr/bin/env bash
# Builds (optimised) everything the benchmarks need, the databases and the
# print templates included, and runs them: all of them, or those named
# (./scripts/bench.sh statistics_reports). The large databases (1x, and 10x
# when the disk has room for its 2.5 GB) are made once into
# ${BRONTESA_BENCH_CACHE:-~/.cache/brontesa-bench} and kept.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-bench}
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(datovia_paging customers_registry statistics_reports long_prints host_start suite_at_scale print_road report_pages older_upgrade backup_restore held_openings slow_disk_saves guard_cost)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target databases report_models_files "${benches[@]}"
for bench in "${benches[@]}"; do
  if [ "$bench" = suite_at_scale ]; then
    # A busy laboratory's data, then ten times that.
    "$build/bench/$bench" 1
    "$build/bench/$bench" 10
  else
    "$build/bench/$bench"
  fi
done
