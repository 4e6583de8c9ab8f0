#!/usr/bin/env bash
# Builds and runs the whole test suite: the optimised build, then the sanitizer build, then every fuzz target
# for a few seconds from its seeds.
# Usage: scripts/test.sh [default|asan|tsan|fuzz ...]   (no argument: default, asan and fuzz)
#   FUZZ_SECONDS=N  seconds per fuzz target (default 5)
#   FUZZ_SEED=N     the fuzzers' random seed (default 1: the same mutations every run, so the result follows
#                   the code; scripts/fuzz.sh on its own draws a new seed each run to look further)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >/dev/null

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan fuzz)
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
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  ctest --preset "$preset" -j "$jobs"
done
