#!/usr/bin/env bash
# One ARM cross build and its checks, as scripts/test.sh runs them.
# Usage: scripts/test-cross.sh PRESET
#   arm64-host | armhf-host  the phone's library alone for that processor: built, its `file` shown, and
#                            checked as the host loads it (no desktop library or JVM needed, entry points
#                            exported)
#   arm64 | armhf            the library with the engine and game suites for that processor, run under
#                            qemu-user; GL on Mesa's software driver, the JVM tests on the target's own VM.
#                            Tests that cannot run under emulation are left out with the reason printed.
# Installs its packages with `scripts/setup.sh cross` (or cross-host) and takes the build tools from the
# default build, which it builds as far as they need.
#   JOBS=N  build and test jobs (default: the processors available)
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-}
case "$preset" in
  arm64 | arm64-host) triple=aarch64-linux-gnu ;;
  armhf | armhf-host) triple=arm-linux-gnueabihf ;;
  *) echo "usage: scripts/test-cross.sh arm64|armhf|arm64-host|armhf-host" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
start=$SECONDS

if [[ "$preset" == *-host ]]; then
  bash scripts/setup.sh cross-host
  tools=(zx-resgen-embedded)
else
  bash scripts/setup.sh cross
  tools=(zx-resgen-embedded zx-resgen)
fi

echo "=== ${preset}: this machine's build tools (${tools[*]})"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target "${tools[@]}"

echo "=== ${preset}: configure and build"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
library=build/$preset/game/libzantrix.so
file "$library"

if [[ "$preset" == *-host ]]; then
  cmake -DLIBRARY="$library" -DREADELF="$triple-readelf" -DNM="$triple-nm" -P tests/host/CheckHostLibrary.cmake
  echo "=== ${preset}: built and checked in $((SECONDS - start)) s"
  exit 0
fi

cache=build/$preset/CMakeCache.txt
emulator=$(sed -n 's/^ZX_CROSS_EMULATOR:FILEPATH=//p' "$cache")
java_home=$(sed -n 's/^ZX_CROSS_JAVA_HOME:PATH=//p' "$cache")
[ -x "$emulator" ] || { echo "${preset}: no qemu-user emulator (scripts/setup.sh cross installs it)" >&2; exit 1; }

# The JVM tests need the target's VM to start under the emulator; without it they are left out, not failed.
select=()
java=$java_home/bin/java
reason=""
if [ ! -x "$java" ]; then
  reason="the target's Java runtime is not installed ($java; scripts/setup.sh cross installs it)"
elif probe=$("$emulator" "$java" -Xshare:off -version 2>&1); then
  echo "=== ${preset}: JVM tests on $(head -n 1 <<<"$probe") under $(basename "$emulator")"
else
  status=$?
  reason="the target's VM does not start under $(basename "$emulator") (exit $status): $(head -n 3 <<<"$probe" | tr '\n' ' ')"
fi
if [ -n "$reason" ]; then
  echo "=== ${preset}: JVM tests (label jvm) skipped: $reason"
  select=(-LE jvm)
fi
# The GL tests draw on Mesa's software rasteriser; a test that finds no GL context skips itself with the
# reason, listed below.
if [ "$preset" = armhf ]; then
  echo "=== armhf: GL on Mesa's softpipe (the armhf test preset's choice: llvmpipe's 32-bit ARM code misdraws" \
    "filtered textures and stencils under qemu-arm)"
else
  echo "=== ${preset}: GL on Mesa's llvmpipe"
fi

echo "=== ${preset}: tests under $(basename "$emulator")"
tests_start=$SECONDS
set +e
ctest --preset "$preset" -j "$jobs" "${select[@]}"
rc=$?
set -e
log=build/$preset/Testing/Temporary/LastTest.log
if grep -q "^\[  SKIPPED \]" "$log" 2>/dev/null; then
  echo "=== ${preset}: skipped tests and why"
  # gtest prints "<file>:<line>: Skipped", then the reason, then "[  SKIPPED ] <test>".
  awk '/: Skipped$/ {getline reason; next} /^\[  SKIPPED \] [^ ]+ \(/ {print "    " $4 ": " reason}' "$log" | sort -u
fi
echo "=== ${preset}: tests took $((SECONDS - tests_start)) s, the whole step $((SECONDS - start)) s"
exit $rc
