#!/usr/bin/env bash
# Starts the local game server from a release build on a free loopback port, with its state under
# the user's data folder, prints three lines once it listens (its URL, its HTTPS URL and the CA file
# that HTTPS clients trust), and runs until it gets SIGTERM or SIGINT, which it passes on to the
# server. The CA and the server's certificate for 127.0.0.1 and localhost are made with the openssl
# command at the first start, in the state folder's "tls" folder. A fourth line names the receipt key
# ("receipt key: PATH"), which the sandbox store signs with and the server checks with, made in the
# state folder at the first start, readable by its owner only. A fifth names the rewards club's
# signing key ("club key: PATH", 32 hex digits), made the same way, and a sixth the key the local
# social network signs its login tokens with ("social key: PATH"), made the same way.
#   tools/run-server.sh [BUILD_DIR]        (default build/release)
# GLH_SERVER_STATE overrides the state folder; GLH_SERVER_CONTROL=1 opens its control endpoint (for
# the headless tour, which sets the server's clock through it).
set -euo pipefail
build_dir=${1:-build/release}
server="$build_dir/server/glimmerhall-server"
state_dir=${GLH_SERVER_STATE:-${XDG_DATA_HOME:-$HOME/.local/share}/glimmerhall-server}

if [ ! -x "$server" ]; then
  echo "run-server.sh: no server at $server (run make release)" >&2
  exit 1
fi
mkdir -p "$state_dir"
tls_dir="$state_dir/tls"
if [ ! -s "$tls_dir/server.pem" ] || [ ! -s "$tls_dir/server.key" ] || [ ! -s "$tls_dir/ca.pem" ]; then
  mkdir -p "$tls_dir"
  (
    cd "$tls_dir"
    umask 077
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -subj "/CN=Glimmerhall local CA" -keyout ca.key -out ca.pem
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=localhost" \
      -keyout server.key -out server.csr
    printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
      "keyUsage=digitalSignature" "extendedKeyUsage=serverAuth" >server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 825 \
      -extfile server.ext -out server.pem
    rm -f server.csr server.ext
  ) >"$state_dir/tls.log" 2>&1 || { echo "run-server.sh: openssl could not make the certificates:" >&2;
    cat "$state_dir/tls.log" >&2; exit 1; }
fi
key="$state_dir/receipt.key"
if [ ! -s "$key" ]; then
  (umask 077 && head -c 32 /dev/urandom | base64 >"$key.new" && mv "$key.new" "$key")
fi
club_key="$state_dir/club.key"
if [ ! -s "$club_key" ]; then
  (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$club_key.new" && echo >>"$club_key.new" &&
    mv "$club_key.new" "$club_key")
fi
social_key="$state_dir/social.key"
if [ ! -s "$social_key" ]; then
  (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$social_key.new" && echo >>"$social_key.new" &&
    mv "$social_key.new" "$social_key")
fi
control=()
if [ "${GLH_SERVER_CONTROL:-}" = 1 ]; then control=(--control); fi
log="$state_dir/server.log"
# Emptied here, before the server starts: the server's own truncation may come after the first read
# below, which would then take an earlier run's address.
: >"$log"

"$server" --port 0 --state "$state_dir" --data "$build_dir/server/data" \
  --tls-cert "$tls_dir/server.pem" --tls-key "$tls_dir/server.key" --receipt-key-file "$key" \
  --krc-key-file "$club_key" --social-key-file "$social_key" ${control[@]+"${control[@]}"} >"$log" 2>&1 &
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; exit 0' TERM INT

line=""
secure=""
for _ in $(seq 1 200); do
  line=$(head -n 1 "$log" 2>/dev/null || true)
  secure=$(sed -n 2p "$log" 2>/dev/null || true)
  case "$line/$secure" in listening\ on\ */listening\ for\ https\ on\ *) break ;; esac
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-server.sh: the server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
case "$line/$secure" in
  listening\ on\ */listening\ for\ https\ on\ *)
    echo "http://${line#listening on }/"
    echo "https://${secure#listening for https on }/"
    echo "$tls_dir/ca.pem"
    echo "receipt key: $key"
    echo "club key: $club_key"
    echo "social key: $social_key" ;;
  *) echo "run-server.sh: the server did not say where it listens" >&2; kill -TERM "$server_pid"; exit 1 ;;
esac
wait "$server_pid"
