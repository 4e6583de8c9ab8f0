#!/usr/bin/env bash
# Builds and runs the whole test suite: the optimised build, then the sanitizer build.
# Usage: scripts/test.sh [default|asan|tsan ...]   (no argument: default and asan)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >/dev/null

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan)
jobs=$(nproc)

for preset in "${presets[@]}"; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  ctest --preset "$preset" -j "$jobs"
done
