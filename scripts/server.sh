#!/usr/bin/env bash
# Brings up the online leaderboard on this machine: installs what is missing, builds the server,
# the workers and the verifier, starts a private PostgreSQL cluster in build-server/pg/ on a
# loopback port, applies the migrations, starts tarvolin-server and two tarvolin-verify workers
# and prints the address to open. It builds the web game first (build-web/site/), which the server
# serves at / beside its API, unless --no-site is given. Ctrl+C stops them all.
#   scripts/server.sh [--no-site] [PORT]
#                     (the port defaults to 8080; TARVOLIN_PG_PORT sets the database's, default 55432)
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
with_site=1
for arg in "$@"; do
  case "$arg" in
    --no-site) with_site=0 ;;
    ''|*[!0-9]*) echo "usage: scripts/server.sh [--no-site] [PORT]" >&2; exit 2 ;;
    *) port="$arg" ;;
  esac
done
pg_port=${TARVOLIN_PG_PORT:-55432}
workers=${TARVOLIN_WORKERS:-2}

tools=(postgresql libpqxx-dev libcpp-httplib-dev nlohmann-json3-dev)
[ "$with_site" = 1 ] && tools+=(emscripten)
scripts/install-deps.sh "${tools[@]}"
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_SERVER=ON >/dev/null
cmake --build "$build" --target tarvolin-server tarvolin-verify tarvolin-headless
if [ "$with_site" = 1 ]; then
  # Debian's emscripten finds its JavaScript modules only through NODE_PATH
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web
fi

pids=()
stop_all() {
  trap - INT TERM EXIT
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  scripts/pg-cluster.sh stop build-server/pg
  echo "leaderboard stopped"
}
trap stop_all INT TERM EXIT

scripts/pg-cluster.sh start build-server/pg "$pg_port"
db=$(scripts/pg-cluster.sh url "$pg_port")
"$build/tarvolin-server" --db "$db" --migrate-only

site=()
[ "$with_site" = 1 ] && site=(--site build-web/site)
"$build/tarvolin-server" --db "$db" --port "$port" "${site[@]}" &
pids+=($!)
for _ in $(seq "$workers"); do
  "$build/tarvolin-verify" --db "$db" &
  pids+=($!)
done
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$port/api/v1/health" >/dev/null && break
  sleep 0.2
done
echo
if [ "$with_site" = 1 ]; then
  echo "The game and its leaderboard: open http://127.0.0.1:$port/ (Ctrl+C stops it)"
else
  echo "The leaderboard runs at http://127.0.0.1:$port/api/v1/health (Ctrl+C stops it)"
fi
echo "  database: $db"
wait -n "${pids[@]}" || true
