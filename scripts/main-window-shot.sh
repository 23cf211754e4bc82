#!/usr/bin/env bash
# Redraws doc/main-window.png: the main window after importing the E. coli K-12 genome (EMBL)
# with signal peptides (Gram-negative) and codon usage bias, drawn on a virtual X display.
#   scripts/main-window-shot.sh [build dir] [genome.embl(.gz)]
set -euo pipefail
src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-"$src_dir/build"}" && pwd)
genome=${2:-"$src_dir/../shared/data/genomes/ecoli-k12-mg1655/DERIVED_NC_000913.3.seqret-converted.embl.gz"}
cmake --build "$build_dir" --target main_window_shot
work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
case "$genome" in
    *.gz) gunzip -c "$genome" > "$work/genome.embl" ;;
    *) cp "$genome" "$work/genome.embl" ;;
esac
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb \
    "$build_dir/tests/app/main_window_shot" "$work/genome.embl" "$src_dir/doc/main-window.png")
echo "wrote $src_dir/doc/main-window.png"
