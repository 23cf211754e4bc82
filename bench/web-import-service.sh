#!/bin/sh
# The web service the web-import benchmark reads from: a throw-away PostgreSQL cluster holding
# the proteomes it is given (the E. coli K-12 reference proteome, 4,401 proteins, and
# B. subtilis, 4,237) and a request host on a free loopback port (written to DIR/host/port),
# reading through a role that may only read. The proteomes become genomes 11, 12, ...
#   web-import-service.sh start DIR HOST_PROGRAM PROTEOME.fasta.gz [PROTEOME.fasta.gz ...]
#   web-import-service.sh stop DIR
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
action=$1
dir=$2
port=45477
database=spotrix_web_bench
schema=$src/src/server/schema.sql
[ -f "$schema" ] || schema=$src/tests/server/schema.sql

case "$action" in
start)
    host=$3
    shift 3
    sh "$src/tests/server/postgres-fixture.sh" start "$dir/pg" "$port" "$database" "$schema"
    export PGHOST=$dir/pg PGPORT=$port PGDATABASE=$database PGUSER=postgres
    genome=11
    for proteome in "$@"; do
        sh "$src/scripts/proteome-sql.sh" "$proteome" "$genome" |
            psql -X -q -v ON_ERROR_STOP=1 >/dev/null
        genome=$((genome + 1))
    done
    psql -X -q -v ON_ERROR_STOP=1 -c "CREATE ROLE spotrix_reader LOGIN" \
        -c "GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_reader" \
        -c "REVOKE TEMPORARY ON DATABASE $database FROM PUBLIC" -c "ANALYZE" >/dev/null
    PGUSER=spotrix_reader sh "$src/tests/server/request-host-fixture.sh" start "$dir/host" "$host"
    ;;
stop)
    sh "$src/tests/server/request-host-fixture.sh" stop "$dir/host"
    sh "$src/tests/server/postgres-fixture.sh" stop "$dir/pg"
    ;;
*)
    echo "usage: $0 start DIR HOST_PROGRAM PROTEOME... | stop DIR" >&2
    exit 2
    ;;
esac
