#!/usr/bin/env bash
# Builds the runner and plays: a window when a display exists, a headless demo otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
runner=build/default/desktop/zantrix-runner
if [ ! -x "$runner" ]; then
  echo "play: the runner is not built yet" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$runner" "$@"
else
  # The demo plays a whole practice battle and writes a few screenshots of it.
  exec "$runner" --headless --demo --draw --seconds 90 "$@"
fi
