#!/usr/bin/env bash
# Sets up and builds Spotrix, then starts the desktop program.
set -euo pipefail
src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${SPOTRIX_BUILD_DIR:-"$src_dir/build"}
"$src_dir/scripts/setup.sh" "$build_dir"
if [ -x "$build_dir/src/app/spotrix" ]; then
    exec "$build_dir/src/app/spotrix" "$@"
fi
echo "Spotrix is built; the desktop program is not part of this build yet."
