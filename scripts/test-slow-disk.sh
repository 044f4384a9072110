#!/usr/bin/env bash
# Runs the built tests as on a slow shared disk: every sync of every test
# (and of the programs they start) waits MS milliseconds first.
#   scripts/test-slow-disk.sh MS [ctest options...]     e.g. 400 -R host_
# Or counts the work each test does on the disk, at the disk's own speed:
# the syncs its processes make and the programs it starts, the figures
# its registration declares (SYNCS, STARTS in its tests/CMakeLists.txt).
#   scripts/test-slow-disk.sh count [ctest options...]  e.g. count -R database_
# BUILD_DIR names the build (default build); it must be built already.
set -euo pipefail
cd "$(dirname "$0")/.."
ms=${1:?"usage: $0 MS|count [ctest options...]"}
shift
build=$(cd "${BUILD_DIR:-build}" && pwd)
shim="$build/tests/libbrontesa_slowsync.so"
[ -f "$shim" ] || { echo "$shim is missing: build first" >&2; exit 1; }
# The shim alone: a sanitized build's tests accept it ahead of their
# runtime (CMakeLists.txt), and the tools they start stay as they are.
preload="$shim"
if [ "$ms" = count ]; then
  tally=$(mktemp -d)
  trap 'rm -rf "$tally"' EXIT
  chmod 1777 "$tally" # a case run as another user counts too
  status=0
  (cd "$build" && LD_PRELOAD="$preload" BRONTESA_DISK_TALLY="$tally" ctest -j"$(nproc)" --output-on-failure "$@") ||
    status=$?
  printf '%-50s %8s %8s\n' test syncs starts
  for f in "$tally"/*.starts; do
    [ -e "$f" ] || continue
    t=$(basename "$f" .starts)
    syncs=0
    [ -f "$tally/$t.syncs" ] && syncs=$(stat -c %s "$tally/$t.syncs")
    printf '%-50s %8s %8s\n' "$t" "$syncs" "$(stat -c %s "$f")"
  done
  exit $status
fi
[[ "$ms" =~ ^[0-9]+$ ]] || { echo "usage: $0 MS|count [ctest options...]" >&2; exit 2; }
# Each test's limit grows by the syncs it declares (cmake/TestTimeScale.cmake,
# which reads BRONTESA_SLOW_SYNC_MS). A program's own bound on how long a
# program it starts may take, where a test keeps one, grows with the delay.
export BRONTESA_TEST_TIME_SCALE=$(( (ms + 399) / 400 ))
cd "$build"
LD_PRELOAD="$preload" BRONTESA_SLOW_SYNC_MS="$ms" ctest -j"$(nproc)" --output-on-failure "$@"
