#!/usr/bin/env bash
# Builds and runs the whole test suite: the optimised build, then the sanitizer build, then every fuzz target
# for a few seconds from its seeds, then the library and its suites built for arm64 and 32-bit ARM and run
# under emulation.
# Usage: scripts/test.sh [default|asan|tsan|unsigned-char|fuzz|arm64|armhf|arm64-host|armhf-host ...]
#   (no argument: default, asan, fuzz, arm64 and armhf)
#   arm64, armhf            the library and the engine and game suites for that processor, run under qemu-user
#   arm64-host, armhf-host  the library alone for that processor, checked as the host loads it
#                           (both through scripts/test-cross.sh, which installs `scripts/setup.sh cross` first)
#   FUZZ_SECONDS=N  seconds per fuzz target (default 5)
#   FUZZ_SEED=N     the fuzzers' random seed (default 1: the same mutations every run, so the result follows
#                   the code; scripts/fuzz.sh on its own draws a new seed each run to look further)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan fuzz arm64 armhf)
jobs=$(nproc)

for preset in "${presets[@]}"; do
  if [ "$preset" = fuzz ]; then
    echo "=== fuzz: build the targets and run each for ${FUZZ_SECONDS:-5} s"
    fuzz_jobs=$((jobs / 2))
    [ "$fuzz_jobs" -ge 1 ] || fuzz_jobs=1
    [ "$fuzz_jobs" -le 4 ] || fuzz_jobs=4
    FUZZ_SEED=${FUZZ_SEED:-1} FUZZ_BUILD_JOBS=$jobs FUZZ_JOBS=$fuzz_jobs bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
    continue
  fi
  case "$preset" in
    arm64 | armhf | arm64-host | armhf-host) JOBS=$jobs bash scripts/test-cross.sh "$preset"; continue ;;
  esac
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  ctest --preset "$preset" -j "$jobs"
done
