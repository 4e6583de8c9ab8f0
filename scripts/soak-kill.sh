#!/usr/bin/env bash
# Crash safety soak: kills a process KILLS times (default 1000) in the middle of user-default flushes and as
# many times in the middle of currency changes, checking after each kill that nothing committed was lost and
# nothing half-written is read. The test suite runs the same test with fewer kills.
# Usage: scripts/soak-kill.sh [KILLS] [PRESET]   (preset default: default)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
preset=${2:-default}
[[ $kills =~ ^[1-9][0-9]{0,6}$ ]] || { echo "soak-kill: KILLS must be a whole number from 1, not '$kills'" >&2; exit 2; }
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${SOAK_BUILD_JOBS:-4}" --target engine_io_tests
start=$(date +%s)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ZX_KILLS=$kills "build/$preset/tests/engine/io/engine_io_tests" --gtest_filter='KillDuringWriteTest.*' | tee "$log"
# Both stores must have taken the kills asked for: a count the test did not read would soak far less.
done_stores=$(grep -c "^\[ info \] $kills kills" "$log" || true)
if [ "$done_stores" -ne 2 ]; then
  echo "soak-kill: expected two stores killed $kills times each, the test reported $done_stores" >&2
  exit 1
fi
echo "soak-kill: $kills kills per store, $(( $(date +%s) - start )) s"
