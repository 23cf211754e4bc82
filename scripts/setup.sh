#!/usr/bin/env bash
# Installs the Debian packages Spotrix needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir]   (default: build/ in the source tree)
#        scripts/setup.sh --list        prints the package list and does nothing else
set -euo pipefail

src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-"$src_dir/build"}

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6opengl6-dev libqt6charts6-dev libqt6svg6-dev libgl-dev
    qt6-image-formats-plugins
    libzip-dev zlib1g-dev libeigen3-dev libxlsxwriter-dev
    libpqxx-dev libpq-dev libcpp-httplib-dev libdeflate-dev postgresql nginx openssl
    wrk curl unzip
    libgtest-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth
    python3-openpyxl python3-numpy
    clang libclang-rt-14-dev llvm
    locales
)

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

cmake -S "$src_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)"
