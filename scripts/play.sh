#!/usr/bin/env bash
# Builds the runner and plays: a window when a display exists, a headless demo otherwise.
# Options after the script's name go to the runner (see README, "The runner").
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "play: configuring build/default"
cmake --preset default >/dev/null

# Only the runner and what it loads (the game library, the generated resources), not the tests. The first
# build takes a few minutes; the progress lines show how far it is.
echo "play: building the runner and its resources"
cmake --build --preset default --target zantrix-runner -j "$(nproc)"

runner=build/default/desktop/zantrix-runner
if [ ! -x "$runner" ]; then
  echo "play: the runner is not built" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$runner" "$@"
fi

# The demo plays a practice battle and writes a few screenshots of it, into a folder of its own: the player's
# saved game is left alone. Its clock is the game's, not the wall's: a minute of play takes a few seconds here;
# most battles end within two minutes.
demo=$(mktemp -d "${TMPDIR:-/tmp}/zantrix-demo.XXXXXX")
echo "play: no display, so a headless demo: a practice battle of up to 180 s of game time, played as fast as"
echo "play: this machine goes, ending two seconds after its result; its screenshots go to $demo"
exec "$runner" --headless --demo --draw --seconds 180 --writable "$demo" "$@"
