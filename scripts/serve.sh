#!/bin/sh
# Runs a local web service for the desktop's web import: a private PostgreSQL cluster in a
# folder of your choice, filled with a few real proteomes, and the request host in front of it.
#   scripts/serve.sh DIR [--port PORT]
# Run it as an ordinary user (not root). The cluster lives in DIR/data and listens only on a
# Unix socket in DIR, which only you can open; the host listens on 127.0.0.1 and reads the
# database through a role that may only read. A second start reuses the cluster in DIR.
# Ctrl+C stops the host and the cluster.
#
# The proteomes come from the shared data sets beside the repository (../shared/data, or the
# folder SPOTRIX_SHARED_DATA names) when they are there, otherwise from the excerpts in
# tests/data/server. The host program is
# build/src/server/spotrix-request-host unless SPOTRIX_REQUEST_HOST names another.
set -eu

usage() {
    echo "usage: $0 DIR [--port PORT]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
dir=$1
shift
port=8080
while [ $# -gt 0 ]; do
    case "$1" in
    --port)
        [ $# -ge 2 ] || usage
        port=$2
        shift 2
        ;;
    *) usage ;;
    esac
done
case "$port" in
'' | *[!0-9]*) usage ;;
esac

if [ "$(id -u)" = 0 ]; then
    echo "$0: run this as an ordinary user, not as root" >&2
    exit 1
fi

root=$(cd "$(dirname "$0")/.." && pwd)
host=${SPOTRIX_REQUEST_HOST:-$root/build/src/server/spotrix-request-host}
if [ ! -x "$host" ]; then
    echo "$0: no request host at $host; build the project first (scripts/setup.sh build)" >&2
    exit 1
fi
bin=${POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$bin/initdb" ]; then
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "$0: PostgreSQL's server programs are not installed (postgresql)" >&2
    exit 1
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
chmod 700 "$dir"
pgport=45433
database=spotrix
owner=$(id -un)
psql() {
    "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir" -p "$pgport" -U "$owner" -d "$database" "$@" \
        >/dev/null
}

hostpid=
stop() {
    trap - INT TERM EXIT
    if [ -n "$hostpid" ]; then
        kill -TERM "$hostpid" 2>/dev/null || true
        wait "$hostpid" 2>/dev/null || true
    fi
    "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    echo "stopped"
}

fresh=false
if [ ! -f "$dir/data/PG_VERSION" ]; then
    fresh=true
    "$bin/initdb" -D "$dir/data" -U "$owner" --auth=trust -E UTF8 --locale=C \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
fi
"$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $pgport" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
trap stop INT TERM EXIT

if $fresh; then
    echo "loading the proteomes..."
    "$bin/createdb" -h "$dir" -p "$pgport" -U "$owner" "$database"
    schema=$root/src/server/schema.sql
    [ -f "$schema" ] || schema=$root/tests/server/schema.sql
    psql <"$schema"
    # a schema file that also holds the handler tests' rows: a user's database starts empty
    psql -c "TRUNCATE genome, protein, protein_state, polypeptide, polypeptide2protein_state,
             gene CASCADE"
    load="$root/scripts/proteome-sql.sh"
    shared="${SPOTRIX_SHARED_DATA:-$root/../shared/data}/proteomes"
    if [ -d "$shared" ]; then
        sh "$load" "$shared/uniprot-reference/UP000000625_83333.fasta.gz" 1 | psql
        sh "$load" "$shared/uniprot-reference/UP000002311_559292.fasta.gz" 2 | psql
        sh "$load" "$shared/ncbi-18-organisms/bsubtilis_proteins.faa.gz" 3 | psql
        sh "$load" "$shared/ncbi-18-organisms/hvolcanii_proteins.faa.gz" 4 | psql
    else
        sh "$load" "$root/tests/data/server/ecoli-k12-excerpt.fasta" 1 | psql
        sh "$load" "$root/tests/data/server/yeast-s288c-excerpt.fasta" 2 | psql
    fi
    psql <<SQL
CREATE ROLE spotrix_reader LOGIN;
GRANT CONNECT ON DATABASE $database TO spotrix_reader;
GRANT USAGE ON SCHEMA public TO spotrix_reader;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_reader;
SQL
fi

# the host refuses a role that may create temporary tables, which every role may by default
psql -c "REVOKE TEMPORARY ON DATABASE $database FROM PUBLIC"

PGHOST=$dir PGPORT=$pgport PGDATABASE=$database PGUSER=spotrix_reader \
    "$host" --port "$port" </dev/null >"$dir/host.log" 2>&1 &
hostpid=$!
i=0
while ! grep -q '^listening on ' "$dir/host.log" 2>/dev/null; do
    if ! kill -0 "$hostpid" 2>/dev/null || [ $i -ge 100 ]; then
        cat "$dir/host.log" >&2
        exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done
listening=$(sed -n 's/^listening on 127\.0\.0\.1 port \([0-9]*\)$/\1/p' "$dir/host.log")
# the host raises its soft limit of open files up to the hard one when its connections need it
echo "Open files: soft limit $(ulimit -Sn), hard limit $(ulimit -Hn) (the host needs about"
echo "1,100 for its default of 1,024 connections)"
echo "Web service running. In Spotrix, enter this address on the gel settings' page"
echo "\"Proxy Server\" as \"Web service:\"   http://127.0.0.1:$listening"
echo "Press Ctrl+C to stop."
wait "$hostpid" || true
hostpid=
