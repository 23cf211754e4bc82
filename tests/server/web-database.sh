#!/bin/sh
# Makes the web-service test database in the running test cluster: the handler's tables, the
# rows of web-seed.sh, and a role that may only read them, for the request host.
#   web-database.sh PGDIR PGPORT DATABASE SCHEMA.sql FIXTURE_DIR [SHARED_DATA_DIR]
set -eu
here=$(dirname "$0")
dir=$1
port=$2
database=$3
schema=$4
fixtures=$5
shared=${6:-}
bin=${POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$bin/psql" ]; then
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
psql() {
    "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres "$@" >/dev/null
}

"$bin/dropdb" --if-exists -h "$dir" -p "$port" -U postgres "$database"
"$bin/createdb" -h "$dir" -p "$port" -U postgres "$database"
psql -d "$database" <"$schema"
sh "$here/web-seed.sh" "$fixtures" "$shared" | psql -d "$database"
psql -d "$database" <<SQL
DO \$\$ BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'spotrix_reader') THEN
        CREATE ROLE spotrix_reader LOGIN;
    END IF;
END \$\$;
REVOKE TEMPORARY ON DATABASE $database FROM PUBLIC;
GRANT CONNECT ON DATABASE $database TO spotrix_reader;
GRANT USAGE ON SCHEMA public TO spotrix_reader;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_reader;
SQL
