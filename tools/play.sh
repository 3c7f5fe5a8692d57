#!/usr/bin/env bash
# Runs the local game server and the game host from a release build: the game in a window where a
# display exists, otherwise the headless tour of tools/play-tour.script (it taps through the screens
# and ends with its own quit) on a fresh documents folder, in strict-asset mode, so any missing asset
# fails it (exit code 3, each missing asset listed), writing screenshots into a folder it names
# (build/screenshots beside the build folder, or $GLH_PLAY_SHOTS). Extra arguments go to the host.
set -euo pipefail
build_dir=${1:-build/release}
shift || true
host="$build_dir/app/glimmerhall"

# The server runs beside the game: started first, stopped when the game ends (so no exec below,
# or the trap would never run).
exec 3< <(bash "$(dirname "$0")/run-server.sh" "$build_dir")
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
read -r GLH_SERVER_URL <&3 || { echo "play.sh: the game server did not start" >&2; exit 1; }
read -r secure_url <&3 && read -r GLH_CA_BUNDLE <&3 && read -r key_line <&3 && read -r club_line <&3 ||
  { echo "play.sh: the game server did not start" >&2; exit 1; }
# The sandbox store signs its receipts with the key the server checks them with.
GLH_RECEIPT_KEY_FILE=${key_line#receipt key: }
# The rewards club is the same server's HTTPS listener, its writes signed with the server's club key.
GLH_CLUB_KEY_FILE=${club_line#club key: }
GLH_CLUB_HOST=$secure_url GLH_CLUB_STAGING_HOST=$secure_url
# The trackers go over HTTPS, checked against the local server's own CA.
GLH_TRACKER_HOST=$secure_url GLH_EVENT_TRACKER_HOST=$secure_url GLH_ERROR_TRACKER_HOST=$secure_url
export GLH_SERVER_URL GLH_TRACKER_HOST GLH_EVENT_TRACKER_HOST GLH_ERROR_TRACKER_HOST GLH_CA_BUNDLE GLH_RECEIPT_KEY_FILE \
  GLH_CLUB_KEY_FILE GLH_CLUB_HOST GLH_CLUB_STAGING_HOST
echo "game server: $GLH_SERVER_URL, trackers: $secure_url"

# SDL_VIDEODRIVER names a driver on purpose (offscreen, for one): the window path too.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${SDL_VIDEODRIVER:-}" ]; then
  status=0
  "$host" "$@" || status=$?
  exit "$status"
fi
shots=${GLH_PLAY_SHOTS:-"$(dirname "$build_dir")/screenshots"}
rm -rf "$shots"
documents=$(mktemp -d)
trap 'rm -rf "$documents"; kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
echo "No display: the headless tour (tools/play-tour.script); screenshots go to $shots"
status=0
"$host" --headless --strict-assets --seed 1 --documents "$documents" --screenshot-every 30 --screenshots "$shots" \
  --script "$(dirname "$0")/play-tour.script" "$@" || status=$?
ls "$shots"
exit "$status"
