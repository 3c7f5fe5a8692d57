#!/usr/bin/env bash
# Runs the local game server and the game host from a release build: the game in a window where a
# display exists, otherwise the headless tour of tools/play-tour.script (it taps through the screens
# and ends with its own quit) on a fresh documents folder, in strict-asset mode, so any missing asset
# fails it (exit code 3, each missing asset listed), writing screenshots into a folder it names
# (build/screenshots beside the build folder, or $GLH_PLAY_SHOTS), with the layout audit of every
# drawn frame in layout-audit.jsonl beside them (or $GLH_PLAY_AUDIT), in strict-layout mode: a label
# off its frame, on another or on painted lettering fails it (exit code 4, each flag listed with its
# screen, frame, label and boxes). Extra arguments go to the host.
set -euo pipefail
build_dir=${1:-build/release}
shift || true
host="$build_dir/app/glimmerhall"

# SDL_VIDEODRIVER names a driver on purpose (offscreen, for one): the window path too.
windowed=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${SDL_VIDEODRIVER:-}" ]; then windowed=1; fi

# The server runs beside the game: started first, stopped when the game ends (so no exec below,
# or the trap would never run). The headless tour sets its clock through the control endpoint.
control=$((1 - windowed))
exec 3< <(GLH_SERVER_CONTROL=$control bash "$(dirname "$0")/run-server.sh" "$build_dir")
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
read -r GLH_SERVER_URL <&3 || { echo "play.sh: the game server did not start" >&2; exit 1; }
read -r secure_url <&3 && read -r GLH_CA_BUNDLE <&3 && read -r key_line <&3 && read -r club_line <&3 &&
  read -r social_line <&3 ||
  { echo "play.sh: the game server did not start" >&2; exit 1; }
# The sandbox store signs its receipts with the key the server checks them with.
GLH_RECEIPT_KEY_FILE=${key_line#receipt key: }
# The rewards club is the same server's HTTPS listener, its writes signed with the server's club key.
GLH_CLUB_KEY_FILE=${club_line#club key: }
GLH_CLUB_HOST=$secure_url GLH_CLUB_STAGING_HOST=$secure_url
# The local social network signs its login tokens with the key the server checks them with.
GLH_SOCIAL_KEY_FILE=${social_line#social key: }
# The trackers go over HTTPS, checked against the local server's own CA.
GLH_TRACKER_HOST=$secure_url GLH_EVENT_TRACKER_HOST=$secure_url GLH_ERROR_TRACKER_HOST=$secure_url
export GLH_SERVER_URL GLH_TRACKER_HOST GLH_EVENT_TRACKER_HOST GLH_ERROR_TRACKER_HOST GLH_CA_BUNDLE GLH_RECEIPT_KEY_FILE \
  GLH_CLUB_KEY_FILE GLH_CLUB_HOST GLH_CLUB_STAGING_HOST GLH_SOCIAL_KEY_FILE
echo "game server: $GLH_SERVER_URL, trackers: $secure_url"

if [ "$windowed" = 1 ]; then
  status=0
  "$host" "$@" || status=$?
  exit "$status"
fi
shots=${GLH_PLAY_SHOTS:-"$(dirname "$build_dir")/screenshots"}
rm -rf "$shots"
documents=$(mktemp -d)
trap 'rm -rf "$documents"; kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# The tour plays a tournament round in THEBATTLE, and the server takes a round's joins only in its
# first minutes. So both clocks stand still at one moment inside the next round's join window, the
# server's set through its control endpoint, as the tour tests run it: 280 seconds into the round,
# where the tests' tour stands and the bots have won for a while, or at the round's start where joins
# close sooner (asked of the first segment: the sheet gives every segment the same durations).
# Without an answer the tour runs on the wall clock, joining only inside a window.
rpc() {
  curl -sf -H 'Content-Type: application/json' \
    -d "{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\": \"$1\", \"params\": $2}" "${GLH_SERVER_URL}jsonrpc/v1/"
}
set_clock() { curl -sf -H 'Content-Type: application/json' -d "$1" "${GLH_SERVER_URL}control/clock" >/dev/null; }
lobby_time() { rpc Tournaments.getLobbyData '["tour", "seg_1"]' | sed -n "s/.*\"$1\" *: *\"\([0-9]*\)\".*/\1/p"; }
clock=()
# A round whose joins are open gives its end: from there the next round's start.
round_end=$(lobby_time endTime || true)
if [ -n "$round_end" ]; then set_clock "{\"time\": $round_end}" || true; fi
round_start=$(lobby_time startTime || true)
if [ -n "$round_start" ] && set_clock "{\"time\": $((round_start + 280)), \"frozen\": true}"; then
  if [ -n "$(lobby_time endTime || true)" ]; then
    clock=(--clock-start $((round_start + 280)))
  elif set_clock "{\"time\": $round_start}"; then
    clock=(--clock-start "$round_start")
  fi
fi
if [ ${#clock[@]} = 0 ]; then
  echo "play.sh: the server's clock stays the wall clock's" >&2
else
  echo "The tour's clocks stand at ${clock[1]}, inside a tournament round's joins"
fi

audit=${GLH_PLAY_AUDIT:-"$(dirname "$build_dir")/layout-audit.jsonl"}
echo "No display: the headless tour (tools/play-tour.script); screenshots go to $shots, the layout audit to $audit"
status=0
# Only the frames shot are drawn (every 30th and the named ones): the others step the game as drawn
# ones do, so the pictures are the same and the tour takes a fraction of the time. The layout audit
# judges the frames drawn.
"$host" --headless --strict-assets --seed 1 --documents "$documents" --screenshot-every 30 --draw-every 30 \
  --screenshots "$shots" --layout-audit "$audit" --strict-layout \
  ${clock[@]+"${clock[@]}"} --script "$(dirname "$0")/play-tour.script" "$@" || status=$?
ls "$shots"
exit "$status"
