#!/usr/bin/env bash
# A private PostgreSQL cluster for the leaderboard, in a folder of the build: made, started on a
# loopback port, stopped or restarted. Run as root (CI), it runs PostgreSQL as the unprivileged
# user tarvolin-pg, made when missing. Used by scripts/server.sh and the server tests.
#   scripts/pg-cluster.sh start DIR PORT    make (first time) and start; the database is tarvolin
#   scripts/pg-cluster.sh stop DIR          stop (fast: open sessions are ended)
#   scripts/pg-cluster.sh kill DIR          stop at once, as a crash would (immediate)
#   scripts/pg-cluster.sh url PORT          the connection string of the cluster on PORT
set -euo pipefail

user=tarvolin-pg
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bin" ] || { echo "pg-cluster: PostgreSQL is not installed (postgresql)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

url() { echo "host=127.0.0.1 port=$1 user=tarvolin dbname=tarvolin connect_timeout=5"; }

case "${1:-}" in
  start)
    dir=$(realpath -m "$2")
    port=$3
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
      id -u "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
      chown "$user" "$dir"
    fi
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      # loopback only, and trust there: the cluster is private to this machine's tests and site
      as_owner "$bin/initdb" -D "$dir/data" -U tarvolin --auth=trust -E UTF8 --no-locale \
        >"$dir/initdb.log"
    fi
    # a cluster that runs already is left running
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgresql.log" -w -t 60 \
          -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$dir -c max_connections=200" \
          start >/dev/null; then
        echo "pg-cluster: PostgreSQL did not start on 127.0.0.1:$port; its log says:" >&2
        tail -n 5 "$dir/postgresql.log" >&2
        exit 1
      fi
    fi
    if ! as_owner "$bin/psql" "$(url "$port") dbname=postgres" -tAc \
        "SELECT 1 FROM pg_database WHERE datname = 'tarvolin'" | grep -q 1; then
      as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U tarvolin tarvolin
    fi
    ;;
  stop | kill)
    dir=$(realpath -m "$2")
    mode=fast
    [ "$1" = kill ] && mode=immediate
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m "$mode" -w stop >/dev/null || true
    fi
    ;;
  url)
    url "$2"
    ;;
  *)
    echo "usage: scripts/pg-cluster.sh start DIR PORT | stop DIR | kill DIR | url PORT" >&2
    exit 2
    ;;
esac
