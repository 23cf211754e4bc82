#!/usr/bin/env bash
# Load and abuse runs of the request host on loopback against a real PostgreSQL holding the
# E. coli and yeast reference proteomes. Starts its own throw-away cluster and host, prints
# wrk's figures, the time slow connections take to be cut, and the host's peak memory.
#   bench/request-host/load.sh [build-dir]
# Environment: HOST (the host executable), HOST_ARGS (extra host settings), DURATION (per wrk
# run, default 30s), CONNECTIONS (default 128), PROTEOMES (folder of the FASTA files),
# HOSTILE (clients of each hostile kind, default 200), HOSTILE_ONLY (set: only those runs).
# The hostile kinds connect from loopback addresses of their own (127.0.0.2 to .4), so that the
# host's limit per client address holds each of them and not the ordinary client on 127.0.0.1.
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-"$src/build"}
host_bin=${HOST:-"$build/src/server/spotrix-request-host"}
duration=${DURATION:-30s}
connections=${CONNECTIONS:-128}
proteomes=${PROTEOMES:-"$src/../shared/data/proteomes/uniprot-reference"}
here="$src/bench/request-host"

work=$(mktemp -d /tmp/spotrix-load.XXXXXX)
chmod 755 "$work"
pg="$work/pg"
port=45499
host_pid=
drain_pid=
hostile=()
cleanup() {
    for g in "${hostile[@]}"; do kill -- "-$g" 2>/dev/null || true; done
    [ -n "$drain_pid" ] && kill "$drain_pid" 2>/dev/null || true
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null || true
    sh "$src/tests/server/postgres-fixture.sh" stop "$pg" || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== database"
sh "$src/tests/server/postgres-fixture.sh" start "$pg" "$port" spotrix_bench \
    "$src/src/server/schema.sql"
export PGHOST=$pg PGPORT=$port PGDATABASE=spotrix_bench PGUSER=postgres
sh "$src/scripts/proteome-sql.sh" "$proteomes/UP000000625_83333.fasta.gz" 1 "Escherichia coli K-12" |
    psql -X -q -v ON_ERROR_STOP=1 >/dev/null
sh "$src/scripts/proteome-sql.sh" "$proteomes/UP000002311_559292.fasta.gz" 2 \
    "Saccharomyces cerevisiae S288C" | psql -X -q -v ON_ERROR_STOP=1 >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -c "CREATE ROLE spotrix_bench_reader LOGIN" \
    -c "GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_bench_reader" \
    -c "REVOKE TEMPORARY ON DATABASE spotrix_bench FROM PUBLIC"

echo "== request bodies"
request() { printf '<?xml version="1.0" encoding="UTF-8"?>\n<XMLRequest job="%s">%s</XMLRequest>\n' "$1" "$2" | gzip -c; }
request 1 "" >"$work/organisms.gz"
echo "$work/organisms.gz" >"$work/organisms.list"
request 3 "<genome_name>Escherichia coli K-12</genome_name>" >"$work/ecoli.gz"
echo "$work/ecoli.gz" >"$work/ecoli.list"
: >"$work/proteins.list"
i=0
for acc in $(psql -X -A -t -q -c "SELECT protein_acc FROM protein ORDER BY random() LIMIT 500"); do
    i=$((i + 1))
    request 4 "<protein_acc>$acc</protein_acc>" >"$work/p$i.gz"
    echo "$work/p$i.gz" >>"$work/proteins.list"
done

echo "== host: $host_bin ${HOST_ARGS:-}"
echo "   open files: soft limit $(ulimit -Sn), hard limit $(ulimit -Hn)"
# the host's standard error goes to a pipe that is read until the hostile clients come, and
# then not read at all for as long as they stay
mkfifo "$work/stderr"
exec 4<>"$work/stderr" # holds the pipe open without reading it
drain_log() { cat <"$work/stderr" >>"$work/host.err" & drain_pid=$!; }
drain_log
PGUSER=spotrix_bench_reader "$host_bin" --port 0 ${HOST_ARGS:-} >"$work/host.out" \
    2>"$work/stderr" &
host_pid=$!
for _ in $(seq 100); do
    grep -q "^listening" "$work/host.out" 2>/dev/null && break
    sleep 0.1
done
hport=$(sed -n 's/^listening on .* port \([0-9]*\).*/\1/p' "$work/host.out")
[ -n "$hport" ] || { cat "$work/host.err"; exit 1; }
url="http://127.0.0.1:$hport/MOXRequest.jsp"
peak() { sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$host_pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$host_pid/stat"; }

run_wrk() { # name list connections
    echo "-- $1, $3 connections, $duration"
    local threads=$(($3 < 8 ? $3 : 8)) before after
    before=$(cpu_ticks)
    BODIES=$2 wrk -t "$threads" -c "$3" -d "$duration" --timeout 30s --latency -s "$here/post.lua" \
        "$url" >"$work/wrk.txt"
    after=$(cpu_ticks)
    grep -E "Requests/sec|^ +(50|99)%|Non-2xx|Socket errors|requests in" "$work/wrk.txt"
    # the host's own processor time per request: what the machine's other load does not change
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
        '/requests in/ { printf "   host CPU per request: %.2f ms\n", t / hz * 1000 / $1 }' \
        "$work/wrk.txt"
    echo "   host peak resident: $(peak), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

if [ -z "${HOSTILE_ONLY:-}" ]; then
echo "== load"
run_wrk "organism list" "$work/organisms.list" 1
run_wrk "organism list" "$work/organisms.list" "$connections"
run_wrk "one protein by accession" "$work/proteins.list" "$connections"
run_wrk "whole E. coli proteome" "$work/ecoli.list" "$connections"
sleep 5 # requests wrk left behind are still answered

echo "== 100 idle and 100 trickling connections"
slow() { # mode
    local start end rc
    start=$(date +%s%N)
    exec 3<>"/dev/tcp/127.0.0.1/$hport" || { echo "refused"; return; }
    if [ "$1" = trickle ]; then
        printf 'POST /MOXRequest.jsp HTTP/1.1\r\nHost: x\r\n' >&3
        while printf 'X' >&3 2>/dev/null && [ $(($(date +%s%N) - start)) -lt 30000000000 ]; do
            rc=0
            read -r -t 0.2 -u 3 -n 1 _ || rc=$?
            [ "$rc" -gt 128 ] || break # an answer or the end of the connection
        done
    else
        read -r -t 30 -u 3 _ || true
    fi
    end=$(date +%s%N)
    echo "$1 $(((end - start) / 1000000))"
}
for n in $(seq 100); do slow idle >>"$work/slow.txt" 2>/dev/null & done
for n in $(seq 100); do slow trickle >>"$work/slow.txt" 2>/dev/null & done
sleep 1
worst=0
for n in $(seq 20); do
    t=$(curl -s --max-time 60 -o /dev/null -w '%{http_code} %{time_total}' --data-binary @"$work/organisms.gz" \
        -H 'Content-Type: application/octet-stream' "$url")
    [ "${t%% *}" = 200 ] || echo "   request failed: $t"
    ms=$(awk -v s="${t#* }" 'BEGIN { printf "%d", s * 1000 }')
    [ "$ms" -gt "$worst" ] && worst=$ms
    sleep 0.2
done
echo "   slowest of 20 well-behaved requests meanwhile: $worst ms"
wait $(jobs -p | grep -v -e "^$host_pid$" -e "^${drain_pid:-none}$") 2>/dev/null || true
for mode in idle trickle; do
    awk -v m=$mode '$1 == m { n++; if ($2 > max) max = $2; if (min == "" || $2 < min) min = $2 }
        END { printf "   %s connections cut: %d, after %d to %d ms\n", m, n, min, max }' \
        "$work/slow.txt"
done
echo "   host peak resident: $(peak)"

echo "== bombs"
head -c $((1024 * 1024 * 1024)) /dev/zero | gzip -1 -c >"$work/bomb.gz"
echo "   gzip bomb: $(stat -c %s "$work/bomb.gz") bytes for 1 GiB"
for n in $(seq 14); do
    curl -s -o /dev/null -w '%{http_code}\n' --data-binary @"$work/bomb.gz" \
        -H 'Content-Encoding: gzip' -H 'Content-Type: application/octet-stream' "$url" &
done >"$work/bombs.txt"
wait $(jobs -p | grep -v -e "^$host_pid$" -e "^${drain_pid:-none}$") 2>/dev/null || true
curl -s -o /dev/null -w '%{http_code}\n' --data-binary @"$work/bomb.gz" \
    -H 'Transfer-Encoding: chunked' -H 'Content-Type: application/octet-stream' "$url" \
    >>"$work/bombs.txt"
curl -s -o /dev/null -w '%{http_code}\n' --data-binary @"$work/bomb.gz" -H 'Content-Encoding: gzip' \
    -H 'Transfer-Encoding: chunked' -H 'Content-Type: application/octet-stream' "$url" \
    >>"$work/bombs.txt"
curl -s -o /dev/null -w '%{http_code}\n' -H 'Content-Length: 99999999999' -X POST \
    --max-time 20 "$url" >>"$work/bombs.txt" || echo timeout >>"$work/bombs.txt"
echo "   answers: $(sort "$work/bombs.txt" | uniq -c | tr '\n' ' ')"
echo "   host peak resident: $(peak)"

fi # HOSTILE_ONLY

hostile_count=${HOSTILE:-200}
echo "== $hostile_count hostile clients of each kind, and an ordinary client"
# each kind runs in a process group of its own, so that it can be ended whole
kind() { # address, then the command each client repeats
    setsid bash -c 'from=$1; shift; for n in $(seq '"$hostile_count"'); do
        (while :; do "$@" --interface "$from" >/dev/null 2>&1 || sleep 1; done) & done; wait' \
        kind "$@" &
    hostile+=("$!")
}
kill "$drain_pid" 2>/dev/null || true # the log is read no more: the undrained log
drain_pid=
health=()
for i in $(seq 60); do health+=("http://127.0.0.1:$hport/health"); done
# slot holders: one keep-alive connection each, a cheap request every 8 s
kind 127.0.0.2 curl -s -o /dev/null --rate 8/m "${health[@]}"
# slow readers of the whole E. coli proteome (2 kB/s; the host's write deadline cuts them)
kind 127.0.0.3 curl -s -o /dev/null --limit-rate 2k --max-time 60 --data-binary @"$work/ecoli.gz" \
    -H 'Content-Type: application/octet-stream' "$url"
# a flood of whole-proteome requests
kind 127.0.0.4 curl -s -o /dev/null --data-binary @"$work/ecoli.gz" \
    -H 'Content-Type: application/octet-stream' "$url"
sleep 10
echo "   host resident with them: $(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$host_pid/status")"
run_wrk "organism list among them" "$work/organisms.list" 1
echo "   host resident with them: $(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$host_pid/status")"
for g in "${hostile[@]}"; do kill -- "-$g" 2>/dev/null || true; done
hostile=()
drain_log
sleep 15 # the slow readers' connections end at the host's write deadline
duration=10s run_wrk "organism list after they left" "$work/organisms.list" 1
echo "   host resident afterwards: $(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$host_pid/status")"
grep -h "log lines dropped" "$work/host.err" | tail -n 1 | sed 's/^/   /' || true
