#!/usr/bin/env bash
# Starts the local game server from a release build on a free loopback port, with its state under
# the user's data folder, prints its URL once it listens, and runs until it gets SIGTERM or SIGINT,
# which it passes on to the server.
#   tools/run-server.sh [BUILD_DIR]        (default build/release)
# GLH_SERVER_STATE overrides the state folder.
set -euo pipefail
build_dir=${1:-build/release}
server="$build_dir/server/glimmerhall-server"
state_dir=${GLH_SERVER_STATE:-${XDG_DATA_HOME:-$HOME/.local/share}/glimmerhall-server}

if [ ! -x "$server" ]; then
  echo "run-server.sh: no server at $server (run make release)" >&2
  exit 1
fi
mkdir -p "$state_dir"
log="$state_dir/server.log"
# Emptied here, before the server starts: the server's own truncation may come after the first read
# below, which would then take an earlier run's address.
: >"$log"

"$server" --port 0 --state "$state_dir" --data "$build_dir/server/data" >"$log" 2>&1 &
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; exit 0' TERM INT

line=""
for _ in $(seq 1 200); do
  line=$(head -n 1 "$log" 2>/dev/null || true)
  case "$line" in listening\ on\ *) break ;; esac
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-server.sh: the server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
case "$line" in
  listening\ on\ *) echo "http://${line#listening on }/" ;;
  *) echo "run-server.sh: the server did not say where it listens" >&2; kill -TERM "$server_pid"; exit 1 ;;
esac
wait "$server_pid"
