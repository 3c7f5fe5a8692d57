#!/usr/bin/env bash
# Runs the game host from a release build. It opens a window where a display exists and
# runs headless otherwise.
set -euo pipefail
build_dir=${1:-build/release}
args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless)
fi
exec "$build_dir/app/glimmerhall" "${args[@]}"
