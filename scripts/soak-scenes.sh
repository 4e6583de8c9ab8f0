#!/usr/bin/env bash
# Memory soak: the runner switches through every registered scene (30 frames each) for about SECONDS of wall
# time (default 600) in automation mode, and the process's resident memory is sampled every 5 s. Prints the
# samples and fails when memory after the first minute grows by more than 10%.
# All service requests go to a closed port on loopback.
# Usage: scripts/soak-scenes.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
cmake --preset default >/dev/null
cmake --build --preset default -j "${SOAK_BUILD_JOBS:-6}" --target zantrix-runner | tail -1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# About seven rounds of fourteen scenes a second on this machine; the run is stopped at SECONDS anyway.
rounds=$((seconds * 12))
{
  echo "time 1798020000"; echo "tz UTC"; echo "seed 7"; echo "launch"; echo "frames 60"
  for ((r = 0; r < rounds; r++)); do
    for s in 3 2 4 5 10 12 6 7 8 13 1 9 11 0; do
      echo "scene $s"
      echo "frames 30"
    done
  done
} >"$work/script"

export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9
export ALL_PROXY=http://127.0.0.1:9
build/default/desktop/zantrix-runner --headless --writable "$work/w" --script "$work/script" \
  >"$work/out" 2>"$work/err" &
pid=$!
start=$(date +%s)
samples=()
while kill -0 "$pid" 2>/dev/null; do
  elapsed=$(( $(date +%s) - start ))
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && samples+=("$elapsed:$rss") && echo "soak-scenes: ${elapsed}s rss ${rss} kB switches $(( $(grep -c '^ok' "$work/out" || true) / 2 ))"
  [ "$elapsed" -ge "$seconds" ] && { kill "$pid"; break; }
  sleep 5
done
wait "$pid" 2>/dev/null || true

baseline=""
for s in "${samples[@]}"; do
  t=${s%%:*}; v=${s##*:}
  if [ -z "$baseline" ] && [ "$t" -ge 60 ]; then baseline=$v; fi
  last=$v
done
[ -n "$baseline" ] || baseline=${samples[0]##*:}
growth=$(( (last - baseline) * 100 / baseline ))
echo "soak-scenes: after 1 min ${baseline} kB, at the end ${last} kB (${growth}%)"
[ "$growth" -le 10 ]
