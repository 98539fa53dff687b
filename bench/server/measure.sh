#!/usr/bin/env bash
# Measures the leaderboard on this machine (figures in docs/server.md): fills a private cluster in
# build-server/bench-pg/ with COUNT verified entries (default 1,000,000, once), then with wrk on
# 127.0.0.1 the leaderboard reads a second at p50/p99, then submissions of real records a second
# while the reads go on, then how many verifications a second one worker does on one core.
#   bench/server/measure.sh [COUNT]     (SECONDS_PER_RUN sets each wrk run's length, default 20)
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-1000000}
seconds=${SECONDS_PER_RUN:-20}
build=${BUILD:-build}
pg_port=55492
port=18492
cluster=build-server/bench-pg
scratch=$(mktemp -d)

server_pid=""
stop_all() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  scripts/pg-cluster.sh stop "$cluster"
  rm -rf "$scratch"
}
trap stop_all EXIT

scripts/pg-cluster.sh start "$cluster" "$pg_port"
db=$(scripts/pg-cluster.sh url "$pg_port")
"$build/tarvolin-server" --db "$db" --migrate-only
have=$(psql "$db" -tAc "SELECT count(*) FROM board_best WHERE period_start = '-infinity'")
if [ "$have" -lt "$count" ]; then
  echo "filling $count entries"
  psql "$db" -q -c "TRUNCATE replays, verify_jobs, board_best"
  time psql "$db" -q -v count="$count" -f bench/server/fill.sql
fi
psql "$db" -tAc "SELECT 'entries: ' || count(*) FROM board_best WHERE period_start = '-infinity'"
psql "$db" -tAc "SELECT 'database: ' || pg_size_pretty(pg_database_size('tarvolin'))"

"$build/tarvolin-server" --db "$db" --port "$port" --submit-rate 0 --token-rate 0 \
  --read-rate 0 >/dev/null &
server_pid=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/api/v1/health" >/dev/null && break; sleep 0.2; done

echo "== leaderboard reads: wrk -t2 -c32 -d${seconds}s"
wrk -t2 -c32 -d"${seconds}s" --latency -s bench/server/reads.lua "http://127.0.0.1:$port" |
  grep -E "Requests/sec|50%|99%|Non-2xx|Socket errors"

# real records for the submissions and the workers: the runner's bot plays them
# (kept in build-server/bench-records/ for the next run)
records=${RECORDS:-100}
kept=build-server/bench-records
mkdir -p "$kept"
echo "== $records records"
for i in $(seq "$records"); do
  [ -f "$kept/game-$i.tvr" ] && continue
  printf 'seed %d\nrun-to 11\nbot %d\nrecord %s/game-%d.tvr\n' "$((1000 + i))" "$((1500 + i % 700))" \
    "$kept" "$i" >"$scratch/game-$i.txt"
  "$build/tarvolin-headless" "$scratch/game-$i.txt" >/dev/null
done
psql "$db" -q -c "DELETE FROM verify_jobs; DELETE FROM board_best WHERE token LIKE 'bench-%';
  DELETE FROM replays WHERE token LIKE 'bench-%'"

echo "== submissions while reading: each record once, 4 senders on kept-alive connections"
wrk -t1 -c16 -d"${seconds}s" --latency -s bench/server/reads.lua "http://127.0.0.1:$port" \
  >"$scratch/reads.txt" &
reads_pid=$!
python3 bench/server/submit.py "$port" 4 $(seq -f "$kept/game-%g.tvr" "$records")
accepted=$(psql "$db" -tAc "SELECT count(*) FROM verify_jobs")
wait "$reads_pid"
grep -E "Requests/sec|50%|99%" "$scratch/reads.txt" | sed 's/^/  reads meanwhile: /'

echo "== one worker on one core verifies the $accepted queued records"
# the CPU time the worker and its verifier children take: a figure the machine's load leaves be
TIMEFORMAT="%R s wall, %U s user, %S s system"
time taskset -c 0 "$build/tarvolin-verify" --db "$db" --until-idle >/dev/null
psql "$db" -tAc "SELECT status, count(*) FROM replays WHERE token LIKE 'bench-%' GROUP BY status"
