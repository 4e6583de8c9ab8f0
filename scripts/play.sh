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

# The demo plays a whole practice battle and writes a few screenshots of it, into a folder of its own: the
# player's saved game is left alone.
demo=$(mktemp -d "${TMPDIR:-/tmp}/zantrix-demo.XXXXXX")
echo "play: no display, so a 90 s headless demo; its files go to $demo"
exec "$runner" --headless --demo --draw --seconds 90 --writable "$demo" "$@"
