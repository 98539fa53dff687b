#!/usr/bin/env bash
# Brings up the online leaderboard on this machine: installs what is missing, builds the server,
# the workers and the verifier, starts a private PostgreSQL cluster in build-server/pg/ on a
# loopback port, applies the migrations, starts tarvolin-server and two tarvolin-verify workers
# and prints the address to open. Ctrl+C stops them all.
#   scripts/server.sh [PORT]     (default 8080; TARVOLIN_PG_PORT sets the database's, default 55432)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
pg_port=${TARVOLIN_PG_PORT:-55432}
workers=${TARVOLIN_WORKERS:-2}

scripts/install-deps.sh postgresql libpqxx-dev libcpp-httplib-dev nlohmann-json3-dev
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_SERVER=ON >/dev/null
cmake --build "$build" --target tarvolin-server tarvolin-verify tarvolin-headless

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
[ -f build-web/site/index.html ] && site=(--site build-web/site)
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
echo "The leaderboard runs at http://127.0.0.1:$port/api/v1/health (Ctrl+C stops it)"
echo "  database: $db"
wait -n "${pids[@]}" || true
