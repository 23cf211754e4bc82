#!/usr/bin/env bash
# Builds the tests a second time with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them headless; any sanitizer report fails the run. The plain build keeps its own flags.
# Usage: scripts/test-sanitizers.sh [build-dir]   (default: build-sanitize/ in the source tree)
set -euo pipefail
src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-${SPOTRIX_SANITIZE_BUILD_DIR:-"$src_dir/build-sanitize"}}
jobs=${SPOTRIX_JOBS:-$(nproc)}

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$src_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSPOTRIX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build_dir" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$src_dir/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 1200
