#!/usr/bin/env bash
# Crash safety soak: kills a process KILLS times (default 1000) in the middle of user-default flushes and as
# many times in the middle of currency changes, checking after each kill that nothing committed was lost and
# nothing half-written is read. The test suite runs the same test with fewer kills.
# Usage: scripts/soak-kill.sh [KILLS] [PRESET]   (preset default: default)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
preset=${2:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${SOAK_BUILD_JOBS:-6}" --target engine_io_tests | tail -1
start=$(date +%s)
ZX_KILLS=$kills "build/$preset/tests/engine/io/engine_io_tests" --gtest_filter='KillDuringWriteTest.*'
echo "soak-kill: $kills kills per store, $(( $(date +%s) - start )) s"
