#!/usr/bin/env bash
# Plays the game against a platform that means harm: the maker's services on 127.0.0.1 (tests/hostile, one
# server per case) and the runner sent to them with --services. Each case runs the game 20 s of wall clock
# from a fresh saved state, then starts it again on that state. A case passes when the runner ends normally,
# neither the launch nor any frame took longer than HOSTILE_FRAME_MS (default 1000; waits for pictures
# decoded for a frame count), the log shows the case met its limit, and both launches show the first-start
# gift exactly once.
# Usage: scripts/hostile.sh [CASE ...]   (no case: all of them)
#   cases: fair deep-json picture-bomb drip hang wrong-certificate hostile-values huge resource-bomb
#   HOSTILE_KEEP=1  keep the case folders (logs, saved state) and print where they are
# Nothing leaves the loopback: every address but 127.0.0.1 goes to a closed local proxy port, so not even a
# name is looked up.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(fair deep-json picture-bomb drip hang wrong-certificate hostile-values huge resource-bomb)
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("${all[@]}")
frame_limit=${HOSTILE_FRAME_MS:-1000}

# What the log must show for each case: the refusal that kept the game going.
expect() {
  case $1 in
    fair) echo "cocoa = 5" ;;
    deep-json) echo "nests deeper than 64 levels" ;;
    picture-bomb) echo "the compressed data goes on after the last row" ;;
    drip) echo "Operation timed out after" ;;
    hang) echo "nothing moved for" ;;
    wrong-certificate) echo "SSL certificate problem" ;;
    hostile-values) echo "Failed to read the answer of UserProfileHelper_inituser" ;;
    huge) echo "the header block is larger than 65536 bytes" ;;
    resource-bomb) echo "Failed to load texture 'vorlane-logoport.png': damaged PNG" ;;
    *) return 1 ;;
  esac
}
for c in "${cases[@]}"; do
  expect "$c" >/dev/null || { echo "hostile: no case '$c' (cases: ${all[*]})" >&2; exit 2; }
done

cmake --preset default >/dev/null
cmake --build --preset default --target zantrix-runner zx-hostile-server -j "${HOSTILE_BUILD_JOBS:-4}"
runner=build/default/desktop/zantrix-runner
server=build/default/tests/hostile/zx-hostile-server

work=$(mktemp -d "${TMPDIR:-/tmp}/zx-hostile.XXXXXX")
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  if [ -n "${HOSTILE_KEEP:-}" ]; then echo "hostile: the case folders are in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# A certificate authority the game is told to trust, a server certificate it signed for 127.0.0.1, and a
# self-signed one for the same address that the game must refuse.
certs=$work/certs
mkdir -p "$certs"
printf '[req]\ndistinguished_name=dn\n[dn]\n[san]\nsubjectAltName=IP:127.0.0.1\n' >"$certs/san.cnf"
{
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=hostile-ca -keyout "$certs/ca.key" -out "$certs/ca.pem"
  openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout "$certs/server.key" -out "$certs/server.csr"
  openssl x509 -req -days 2 -in "$certs/server.csr" -CA "$certs/ca.pem" -CAkey "$certs/ca.key" -CAcreateserial \
    -extfile "$certs/san.cnf" -extensions san -out "$certs/server.pem"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$certs/wrong.key" -out "$certs/wrong.pem"
} >/dev/null 2>&1

loopback_only=(env no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9
  HTTPS_PROXY=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9)
printf 'launch\npace real\nseconds 20\nlongest-frame\nbalance currency_cocoa\n' >"$work/first.txt"
printf 'launch\nframes 30\nbalance currency_cocoa\ndefaults\n' >"$work/again.txt"

failed=0
for c in "${cases[@]}"; do
  dir=$work/$c
  mkdir -p "$dir"
  cert=server
  [ "$c" = wrong-certificate ] && cert=wrong
  "$server" "$c" "$certs/$cert.pem" "$certs/$cert.key" >"$dir/server.out" 2>"$dir/server.log" &
  server_pid=$!
  port=""
  for _ in $(seq 200); do
    port=$(awk '/^ready / {print $2}' "$dir/server.out")
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  problems=()
  if [ -z "$port" ]; then
    problems+=("the server did not start (see $dir/server.log)")
  else
    args=(--headless --writable "$dir/saved" --services "127.0.0.1:$port" --services-ca "$certs/ca.pem")
    if [ "$c" = resource-bomb ]; then
      # The game's own splash logo, the first picture a launch shows, becomes the bomb.
      cp -r build/default/resources "$dir/resources"
      for logo in "$dir"/resources/*/vorlane-logoport.png; do "$server" --picture "$logo"; done
      args+=(--resources "$dir/resources")
    fi
    first_rc=0
    "${loopback_only[@]}" "$runner" "${args[@]}" --script "$work/first.txt" >"$dir/first.out" 2>"$dir/first.log" ||
      first_rc=$?
    again_rc=0
    "${loopback_only[@]}" "$runner" "${args[@]}" --script "$work/again.txt" >"$dir/again.out" 2>"$dir/again.log" ||
      again_rc=$?
    mapfile -t first <"$dir/first.out"
    mapfile -t again <"$dir/again.out"
    longest=${first[3]:-}
    [ "$first_rc" -eq 0 ] || problems+=("the game ended with $first_rc")
    [ "$again_rc" -eq 0 ] || problems+=("the second launch ended with $again_rc")
    [[ "$longest" =~ ^[0-9]+$ ]] && [ "$longest" -le "$frame_limit" ] ||
      problems+=("the longest frame took ${longest:-?} ms")
    [ "${first[4]:-}" = 5 ] || problems+=("the balance after the first launch is ${first[4]:-?}, not 5")
    [ "${again[2]:-}" = 5 ] || problems+=("the balance after the second launch is ${again[2]:-?}, not 5")
    grep -q '"start":false' <<<"${again[3]:-}" || problems+=("the first-start gift is not marked as given")
    grep -qF "$(expect "$c")" "$dir/first.log" || problems+=("the log never says '$(expect "$c")'")
  fi
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'hostile %-18s ok   longest frame %4s ms, %s requests\n' "$c" "$longest" "$(grep -c '^hostile: ' "$dir/server.log")"
  else
    failed=$((failed + 1))
    printf 'hostile %-18s FAILED (logs in %s)\n' "$c" "$dir"
    printf '  %s\n' "${problems[@]}"
    HOSTILE_KEEP=1
  fi
done
echo "hostile: $((${#cases[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
