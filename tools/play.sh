#!/usr/bin/env bash
# Runs the game host from a release build: in a window where a display exists, otherwise headless
# for five seconds (300 frames at 60 fps), writing screenshots into a folder it names.
# Extra arguments go to the host.
set -euo pipefail
build_dir=${1:-build/release}
shift || true
host="$build_dir/app/glimmerhall"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$host" "$@"
fi
shots="$(dirname "$build_dir")/screenshots"
rm -rf "$shots"
echo "No display: running headless for 300 frames; screenshots go to $shots"
"$host" --headless --frames 300 --screenshots "$shots" "$@"
ls "$shots"
