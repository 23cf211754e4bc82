#!/bin/sh
# Starts or stops a throw-away PostgreSQL cluster for the request handler's tests.
#   postgres-fixture.sh start DIR PORT DATABASE FILE.sql...
#   postgres-fixture.sh stop DIR
# The cluster lives in DIR/data and listens only on a Unix socket in DIR (no TCP). Run as
# root, the server programs run as the postgres user, which then owns DIR.
set -eu

action=$1
dir=$2
bin=${POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$bin/initdb" ]; then
    # another server version: take the newest one installed
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_cluster() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
}

case "$action" in
start)
    port=$3
    database=$4
    shift 4
    stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" = 0 ]; then
        chown postgres "$dir"
    fi
    chmod 755 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c fsync=off" \
        start >/dev/null || { cat "$dir/server.log"; exit 1; }
    as_owner "$bin/createdb" -h "$dir" -p "$port" -U postgres "$database"
    for sql in "$@"; do
        as_owner "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres \
            -d "$database" <"$sql" >/dev/null
    done
    ;;
stop)
    stop_cluster
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start DIR PORT DATABASE FILE.sql... | stop DIR" >&2
    exit 2
    ;;
esac
