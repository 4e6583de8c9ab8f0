#!/usr/bin/env bash
# Memory soak: the runner switches through every registered scene (30 frames each) for about SECONDS of wall
# time (default 600) in automation mode, and the process's resident memory is sampled every 5 s. Prints the
# samples and the trend of a straight line fitted through all of them after the warm-up (the first minute,
# or the first quarter of a shorter run: the caches fill there), and fails when that line rises by more than
# 10% over the run, or when the runner fails. As every script run, it stays on this machine: the service
# requests fail at once.
# Usage: scripts/soak-scenes.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "soak-scenes: SECONDS must be a whole number from 1, not '$seconds'" >&2; exit 2; }
cmake --preset default >/dev/null
cmake --build --preset default -j "${SOAK_BUILD_JOBS:-$(nproc)}" --target zantrix-runner

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# About seven rounds of fourteen scenes a second on a desktop; the run is stopped at SECONDS anyway.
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

build/default/desktop/zantrix-runner --headless --writable "$work/w" --script "$work/script" \
  >"$work/out" 2>"$work/err" &
pid=$!
start=$(date +%s)
stopped=0
: >"$work/samples"
while kill -0 "$pid" 2>/dev/null; do
  elapsed=$(( $(date +%s) - start ))
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ]; then
    echo "$elapsed $rss" >>"$work/samples"
    echo "soak-scenes: ${elapsed}s rss ${rss} kB switches $(( $(grep -c '^ok' "$work/out" || true) / 2 ))"
  fi
  if [ "$elapsed" -ge "$seconds" ]; then
    kill "$pid" 2>/dev/null && stopped=1
    break
  fi
  sleep 5
done
status=0
wait "$pid" 2>/dev/null || status=$?
# Stopped by this script at the end of its time, or finished its script: anything else is a failure.
if [ "$stopped" -eq 0 ] && [ "$status" -ne 0 ]; then
  echo "soak-scenes: the runner failed (exit $status); its last lines:" >&2
  tail -n 20 "$work/err" >&2
  exit 1
fi

# Least squares through the samples; the rise of the fitted line over the span, against where it starts.
warmup=$(( seconds / 4 < 60 ? seconds / 4 : 60 ))
read -r count span slope first < <(awk -v warmup="$warmup" '
  { t[NR] = $1; v[NR] = $2 }
  END {
    n = 0
    for (i = 1; i <= NR; i++) if (t[i] >= warmup) { n++; x[n] = t[i]; y[n] = v[i] }
    if (n < 2) { print n, 0, 0, (n ? y[1] : 0); exit }
    for (i = 1; i <= n; i++) { sx += x[i]; sy += y[i] }
    mx = sx / n; my = sy / n
    for (i = 1; i <= n; i++) { sxy += (x[i] - mx) * (y[i] - my); sxx += (x[i] - mx) ^ 2 }
    slope = sxx > 0 ? sxy / sxx : 0
    printf "%d %d %.3f %.0f\n", n, x[n] - x[1], slope, my + slope * (x[1] - mx)
  }' "$work/samples")
if [ "$count" -lt 3 ]; then
  echo "soak-scenes: only $count samples to judge by; run it for longer" >&2
  exit 1
fi
verdict=$(awk -v s="$slope" -v span="$span" -v f="$first" 'BEGIN {
  rise = s * span; pct = 100 * rise / f
  printf "%+.0f kB/min, %+.0f kB (%+.1f%%) over %d s from %.0f kB\n", s * 60, rise, pct, span, f
  exit (pct > 10) }') && ok=1 || ok=0
echo "soak-scenes: $count samples, trend $verdict"
[ "$ok" -eq 1 ] || { echo "soak-scenes: memory grows by more than 10% over the run" >&2; exit 1; }
