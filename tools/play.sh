#!/usr/bin/env bash
# Runs the game host from a release build. It opens a window where a display exists and
# runs headless otherwise.
set -euo pipefail
build_dir=${1:-build/release}
args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless)
fi
# The local game server runs beside the game: started first, stopped when the game ends.
exec 3< <(bash "$(dirname "$0")/run-server.sh" "$build_dir")
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
read -r GLH_SERVER_URL <&3 || { echo "play.sh: the game server did not start" >&2; exit 1; }
export GLH_SERVER_URL
"$build_dir/app/glimmerhall" "${args[@]}"
