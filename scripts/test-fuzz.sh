#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (fuzz/, sanitizers on) and runs every target over its
# committed corpus, then a short fresh run of all targets in parallel. Any crash, leak, sanitizer
# report or time-out fails the run; the input that did it is left in the run's log folder.
# Usage: scripts/test-fuzz.sh [build-dir]   (default: build-fuzz/ in the source tree)
# SPOTRIX_FUZZ_SECONDS sets the length of the fresh run (default 20).
set -euo pipefail
src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-${SPOTRIX_FUZZ_BUILD_DIR:-"$src_dir/build-fuzz"}}
seconds=${SPOTRIX_FUZZ_SECONDS:-20}
jobs=${SPOTRIX_JOBS:-$(nproc)}

cmake -S "$src_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DSPOTRIX_FUZZ=ON \
    -DSPOTRIX_BUILD_TESTS=OFF -DSPOTRIX_BUILD_BENCH=OFF
cmake --build "$build_dir" --parallel "$jobs" --target fuzz_all

# every target has a corpus folder of its name
targets=$(ls "$src_dir/fuzz/corpus")
logs=$(mktemp -d "${TMPDIR:-/tmp}/spotrix-fuzz.XXXXXX")
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

pids=()
for t in $targets; do
    (
        cd "$logs"
        mkdir -p "new-$t"
        # the corpus first (every seed, crash inputs kept as regression seeds), then fresh
        # inputs; new ones go to a scratch folder, never into the committed corpus
        "$build_dir/fuzz/fuzz_$t" -runs=0 -timeout=60 -rss_limit_mb=2048 \
            "$src_dir/fuzz/corpus/$t" > "corpus-$t.log" 2>&1
        "$build_dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
            -artifact_prefix="$logs/crash-$t-" "new-$t" "$src_dir/fuzz/corpus/$t" \
            > "fresh-$t.log" 2>&1
    ) &
    pids+=("$!:$t")
done
failed=0
for entry in "${pids[@]}"; do
    if ! wait "${entry%%:*}"; then
        echo "fuzz target ${entry#*:} failed; see $logs" >&2
        tail -n 40 "$logs"/*-"${entry#*:}".log >&2 || true
        failed=$((failed + 1))
    fi
done
echo "fuzz: $((${#pids[@]} - failed)) passed, $failed failed"
if ((failed)); then
    exit 1
fi
rm -rf "$logs"
