#!/usr/bin/env bash
# Sets up and builds Spotrix, then runs every test headless.
set -euo pipefail
src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${SPOTRIX_BUILD_DIR:-"$src_dir/build"}
"$src_dir/scripts/setup.sh" "$build_dir"
# a fresh machine must get from the set-up list everything this build used
"$src_dir/scripts/check-packages.sh" "$build_dir"
# number formatting is also tested under a locale with a decimal comma
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    echo "Generating the locale de_DE.UTF-8 for the tests"
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets
"$src_dir/scripts/test-sanitizers.sh"
"$src_dir/scripts/test-fuzz.sh"
