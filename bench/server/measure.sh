#!/usr/bin/env bash
# Measures the leaderboard on this machine (figures in docs/server.md): fills a private cluster in
# build-server/bench-pg/ with COUNT verified entries (default 1,000,000, once), then with wrk on
# 127.0.0.1 the leaderboard reads a second at p50/p99, then submissions of real records a second
# while the reads go on, then how many verifications a second one worker does on one core, then
# the reads again while the records are sent anew and two workers verify them all.
#   bench/server/measure.sh [COUNT]     (SECONDS_PER_RUN sets each wrk run's length, default 20;
#                                        BENCH_PORT and BENCH_PG_PORT the ports, 18492 and 55492)
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-1000000}
seconds=${SECONDS_PER_RUN:-20}
build=${BUILD:-build}
pg_port=${BENCH_PG_PORT:-55492}
port=${BENCH_PORT:-18492}
cluster=build-server/bench-pg
scratch=$(mktemp -d)

server_pid=""
worker_pids=""
stop_all() {
  for pid in $worker_pids; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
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

# wrk's connections all come from one address: no limit on connections per address
"$build/tarvolin-server" --db "$db" --port "$port" --submit-rate 0 --token-rate 0 \
  --read-rate 0 --address-connections 0 >/dev/null &
server_pid=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/api/v1/health" >/dev/null && break; sleep 0.2; done

echo "== leaderboard reads: wrk -t2 -c32 -d${seconds}s (load average $(cut -d' ' -f1-3 /proc/loadavg))"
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

echo "== reads while the $records records are sent again and two workers verify them"
psql "$db" -q -c "DELETE FROM verify_jobs; DELETE FROM board_best WHERE token LIKE 'bench-%';
  DELETE FROM replays WHERE token LIKE 'bench-%'"
echo "  load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# wrk runs until the queue is empty (SIGINT ends it with its figures), at most five minutes
wrk -t1 -c16 -d300s --latency -s bench/server/reads.lua "http://127.0.0.1:$port" \
  >"$scratch/reads-verifying.txt" &
reads_pid=$!
started=$(date +%s.%N)
for _ in 1 2; do
  "$build/tarvolin-verify" --db "$db" >/dev/null 2>&1 &
  worker_pids="$worker_pids $!"
done
python3 bench/server/submit.py "$port" 4 $(seq -f "$kept/game-%g.tvr" "$records")
while [ "$(psql "$db" -tAc "SELECT count(*) FROM replays WHERE token LIKE 'bench-%'
                            AND status = 'pending'")" != 0 ]; do
  kill -0 "$reads_pid" 2>/dev/null || break
  sleep 0.2
done
emptied=$(date +%s.%N)
echo "  load average while verifying: $(cut -d' ' -f1-3 /proc/loadavg)"
kill -INT "$reads_pid"
wait "$reads_pid" || true
grep -E "Requests/sec|50%|99%|Non-2xx|Socket errors" "$scratch/reads-verifying.txt" |
  sed 's/^/  reads meanwhile: /'
for pid in $worker_pids; do kill "$pid" && wait "$pid" || true; done
worker_pids=""
awk -v from="$started" -v to="$emptied" \
  'BEGIN { printf "  no record pending after %.1f s of reads; the verdicts: ", to - from }'
psql "$db" -tAc "SELECT string_agg(status || ' ' || n, ', ') FROM (SELECT status, count(*) AS n
                 FROM replays WHERE token LIKE 'bench-%' GROUP BY status) AS verdicts"
