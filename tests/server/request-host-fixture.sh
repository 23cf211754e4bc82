#!/bin/sh
# Starts or stops a request host for the desktop's web-import tests.
#   request-host-fixture.sh start DIR HOST_PROGRAM   (database from the PG* environment)
#   request-host-fixture.sh stop DIR
# The host listens on a free loopback port, which is written to DIR/port; DIR/host.log keeps
# its output.
set -eu
action=$1
dir=$2

stop_host() {
    if [ -f "$dir/pid" ]; then
        pid=$(cat "$dir/pid")
        kill -TERM "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
            sleep 0.1
            i=$((i + 1))
        done
        kill -KILL "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
}

case "$action" in
start)
    host=$3
    stop_host
    rm -rf "$dir"
    mkdir -p "$dir"
    # detached from the test's pipes, so that the test ends while the host goes on
    setsid "$host" --port 0 </dev/null >"$dir/host.log" 2>&1 &
    echo $! >"$dir/pid"
    i=0
    while [ $i -lt 100 ]; do
        # the log appears once the started shell has opened it
        port=$(sed -n 's/^listening on 127\.0\.0\.1 port \([0-9]*\)$/\1/p' "$dir/host.log" \
            2>/dev/null || true)
        if [ -n "$port" ]; then
            echo "$port" >"$dir/port"
            exit 0
        fi
        if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
            break
        fi
        sleep 0.1
        i=$((i + 1))
    done
    cat "$dir/host.log" >&2
    stop_host
    exit 1
    ;;
stop)
    stop_host
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start DIR HOST_PROGRAM | stop DIR" >&2
    exit 2
    ;;
esac
