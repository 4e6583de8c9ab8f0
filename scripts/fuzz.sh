#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, preset "fuzz") and runs each for SECONDS (default 10), starting from
# the checked-in seeds in fuzz/corpus/NAME and the big seeds made for the run (build/fuzz/seeds/NAME: inputs
# as large as their kind may be); what a run finds is kept in build/fuzz/runs/NAME. Each target's inputs
# may be as large as the real ones: answers 1 MB, pictures 16 MB.
# Usage: scripts/fuzz.sh [SECONDS] [NAME ...]
#   FUZZ_JOBS=N     targets run at once (default 1)
#   FUZZ_WORKERS=N  libFuzzer processes per target (default 1)
#   FUZZ_SEED=N     the mutations' random seed (default: a new one each run)
# Exits non-zero when any target finds a crash, a leak, a time-out or a broken check.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."

seconds=${1:-10}
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-1}
workers=${FUZZ_WORKERS:-1}

# The targets are named after their sources; a misspelt name is turned down before a long build.
known=()
for source in fuzz/*_fuzzer.cpp; do
  known+=("$(basename "$source" _fuzzer.cpp)")
done
targets=("$@")
for name in "${targets[@]}"; do
  [[ " ${known[*]} " == *" $name "* ]] || { echo "fuzz: no target '$name' (the targets: ${known[*]})" >&2; exit 2; }
done
[ ${#targets[@]} -gt 0 ] || targets=("${known[@]}")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-6}"

# Largest input per target: what the game itself accepts of that kind.
max_len() {
  case $1 in
    pictures) echo 16777216 ;;                   # ImageLimits::kMaxEncodedBytes
    service_answers|event_params) echo 1048577 ;; # HttpLimits::kMaxDataBytes, and the byte that picks the case
    plist|sprite_sheet|armature|user_defaults) echo 1048576 ;;
    *) echo 65536 ;;
  esac
}

root=$PWD
seeds=$root/build/fuzz/seeds
rm -rf "$seeds"
build/fuzz/fuzz/fuzz_seeds "$seeds"

runs=$root/build/fuzz/runs
run_one() {
  local name=$1 dir=$runs/$1
  mkdir -p "$dir/corpus"
  rm -f "$dir"/fuzz-*.log  # a previous run's workers
  local extra=()
  [ "$workers" -gt 1 ] && extra+=(-jobs="$workers" -workers="$workers")
  [ -n "${FUZZ_SEED:-}" ] && extra+=(-seed="$FUZZ_SEED")
  # New inputs go to the first folder; the seeds are only read. Run from the target's own folder: with
  # workers, libFuzzer writes each one's log (fuzz-N.log) where it runs.
  local big=()
  [ -d "$seeds/$name" ] && big+=("$seeds/$name")
  if (cd "$dir" && "$root"/build/fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -max_len="$(max_len "$name")" -print_final_stats=1 -artifact_prefix="$dir/" "${extra[@]}" "$dir/corpus" \
      "$root/fuzz/corpus/$name" "${big[@]}" >"$dir/log" 2>&1); then
    local logs=("$dir"/log "$dir"/fuzz-*.log) execs speed
    execs=$(cat "${logs[@]}" | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
    speed=$(cat "${logs[@]}" | awk '/stat::average_exec_per_sec/ {s += $2} END {print s + 0}')
    printf 'fuzz %-16s ok   %10s runs  %7s runs/s  corpus %s\n' "$name" "$execs" "$speed" \
      "$(find "$dir/corpus" -type f | wc -l)"
  else
    printf 'fuzz %-16s FAILED, see %s\n' "$name" "${dir#"$root"/}/log"
    local logs=("$dir"/log "$dir"/fuzz-*.log)
    grep -h -m3 -E 'ERROR|SUMMARY|broken:|runtime error' "${logs[@]}" || tail -5 "$dir/log"
    return 1
  fi
}

failed=0
running=0
for name in "${targets[@]}"; do
  [ -x build/fuzz/fuzz/fuzz_"$name" ] || { echo "fuzz: the target '$name' was not built" >&2; exit 2; }
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=$((failed + 1))
  running=$((running - 1))
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
