#!/usr/bin/env bash
# Runs the built tests as on a slow shared disk: every sync of every test
# (and of the programs they start) waits MS milliseconds first.
#   scripts/test-slow-disk.sh MS [ctest options...]     e.g. 400 -R host_
# BUILD_DIR names the build (default build); it must be built already.
set -euo pipefail
cd "$(dirname "$0")/.."
ms=${1:?"usage: $0 MS [ctest options...]"}
shift
build=$(cd "${BUILD_DIR:-build}" && pwd)
shim="$build/tests/libbrontesa_slowsync.so"
[ -f "$shim" ] || { echo "$shim is missing: build first" >&2; exit 1; }
# The shim alone: a sanitized build's tests accept it ahead of their
# runtime (CMakeLists.txt), and the tools they start stay as they are.
preload="$shim"
# Up to 400 ms a sync, each test keeps its own time; past that the time
# limits grow with the delay (cmake/TestTimeScale.cmake), a test function's
# too (QtTest's own limit is five minutes).
scale=$(( (ms + 399) / 400 ))
if [ "$scale" -gt 1 ]; then
  export BRONTESA_TEST_TIME_SCALE=$scale
  export QTEST_FUNCTION_TIMEOUT=$(( 300000 * scale ))
fi
cd "$build"
LD_PRELOAD="$preload" BRONTESA_SLOW_SYNC_MS="$ms" ctest -j"$(nproc)" --output-on-failure "$@"
