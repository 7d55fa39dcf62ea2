#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster on loopback for the tests.
#   pg-test-cluster.sh start DIR PORT   prints the connection settings as shell exports
#   pg-test-cluster.sh stop DIR
#   pg-test-cluster.sh stop-server DIR         stops the server, keeps the cluster (fault tests)
#   pg-test-cluster.sh start-server DIR PORT   starts a stopped cluster again
#   pg-test-cluster.sh restart DIR PORT
# PostgreSQL refuses to run as root, so as root the cluster runs as the user postgres.
set -euo pipefail
cmd=$1 dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
run_server() {
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$1 -c unix_socket_directories=$dir -c fsync=off -c max_connections=200" start >/dev/null
}
case "$cmd" in
  start)
    port=$3
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U quarnel -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1
    run_server "$port"
    as_owner "$bindir/createdb" -h 127.0.0.1 -p "$port" -U quarnel quarnel_test
    echo "export QUARNEL_TEST_PG_HOST=127.0.0.1 QUARNEL_TEST_PG_PORT=$port QUARNEL_TEST_PG_DATABASE=quarnel_test QUARNEL_TEST_PG_USER=quarnel QUARNEL_TEST_PG_DATADIR=$dir/data QUARNEL_TEST_PG_BINDIR=$bindir"
    ;;
  stop)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  stop-server)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    ;;
  start-server)
    run_server "$3"
    ;;
  restart)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    run_server "$3"
    ;;
  *) echo "usage: $0 start DIR PORT | stop DIR | stop-server DIR | start-server DIR PORT | restart DIR PORT" >&2; exit 2 ;;
esac
