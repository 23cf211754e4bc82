#!/usr/bin/env bash
# Checks that a fresh Debian machine gets everything the build used from the set-up script's
# package list alone. A developer's machine often holds packages that a new one lacks (a package
# that another one only recommends, say), and then the build works here and fails there.
#
# Usage: scripts/check-packages.sh <build-dir> [package-list-file]
#   The list defaults to the one scripts/setup.sh installs; a file (one package a line) may be
#   given instead, to try a different list.
#
# What counts as used: the CMake package-configuration files and the pkg-config files that the
# configure step read, the system libraries the build links, and the shared libraries that the
# built executables load (ldd). Each file's Debian package must be among what
# `apt-get --simulate install --no-install-recommends <list>` installs on a machine with nothing
# installed; otherwise the check fails and names the package.
set -euo pipefail

src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:?usage: check-packages.sh <build-dir> [package-list-file]}
cache="$build_dir/CMakeCache.txt"
[ -f "$cache" ] || { echo "check-packages: no $cache; configure first" >&2; exit 2; }

if [ $# -ge 2 ]; then
    mapfile -t packages < <(grep -v '^[[:space:]]*\(#\|$\)' "$2")
else
    mapfile -t packages < <("$src_dir/scripts/setup.sh" --list)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- the files the build used
used="$work/used"
: >"$used"

# package-configuration files: every *_DIR entry that names a CMake folder
sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=\(.*\/cmake\/.*\)$/\1/p; s/^[A-Za-z0-9_]*_DIR:PATH=\(.*\/cmake\)$/\1/p' "$cache" |
    sort -u | while read -r dir; do
        if [ -d "$dir" ]; then find "$dir" -maxdepth 1 -name '*.cmake' -print -quit; fi
    done >>"$used"

# the compilers and the build tool the configure step chose
sed -n 's/^CMAKE_\(CXX_COMPILER\|C_COMPILER\|MAKE_PROGRAM\|AR\|LINKER\):FILEPATH=\(\/.*\)$/\2/p' "$cache" |
    while read -r f; do
        if [ -e "$f" ]; then printf '%s\n' "$f"; fi
    done >>"$used"

# pkg-config files of every module that was found, with the modules they require
modules=$(sed -n 's/^\([A-Za-z0-9_]*\)_MODULE_NAME:INTERNAL=\(.\+\)$/\1 \2/p' "$cache" |
    while read -r prefix mods; do
        grep -q "^${prefix}_FOUND:INTERNAL=1$" "$cache" && printf '%s\n' $mods
    done | sort -u)
seen_modules=" "
while [ -n "$modules" ]; do
    next=""
    for m in $modules; do
        case "$seen_modules" in *" $m "*) continue ;; esac
        seen_modules="$seen_modules$m "
        dir=$(pkg-config --variable=pcfiledir "$m" 2>/dev/null) || continue
        [ -f "$dir/$m.pc" ] && printf '%s\n' "$dir/$m.pc" >>"$used"
        next="$next $(pkg-config --print-requires --print-requires-private "$m" 2>/dev/null |
            awk '{print $1}')"
    done
    modules=$(printf '%s\n' $next | sort -u)
done

# system libraries on the link lines
if [ -f "$build_dir/build.ninja" ]; then
    grep '^ *LINK_LIBRARIES = ' "$build_dir/build.ninja" | tr ' ' '\n' |
        grep -E '^/(usr/)?lib' | sort -u >>"$used"
fi

# shared libraries the built programs load
find "$build_dir" -type f -perm -u+x ! -name '*.so*' | while read -r exe; do
    cmp -s -n 4 "$exe" <(printf '\177ELF') || continue
    ldd "$exe" 2>/dev/null | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p'
done | sort -u >>"$used"

sort -u "$used" -o "$used"

# ---- the package of each file
# dpkg knows a file under the path its package ships; on a merged-/usr system that may be the
# /lib form of a /usr/lib path, and a symbolic link's target may be what was shipped.
owners="$work/owners"
unowned="$work/unowned"
build_abs=$(cd "$build_dir" && pwd)
grep -v -e "^$build_abs/" -e "^$build_dir/" "$used" >"$work/external" || true
while read -r f; do
    real=$(readlink -f "$f")
    printf '%s\t%s\n' "$f" "$f" "$f" "$real" "$f" "${f#/usr}" "$f" "/usr$f" "$f" "${real#/usr}" "$f" "/usr$real"
done <"$work/external" | awk -F'\t' '$2 != "" && $2 != "/usr"' >"$work/candidates"
cut -f2 "$work/candidates" | sort -u | xargs -r dpkg -S 2>/dev/null |
    grep -v '^diversion' | sed 's/^\([^,:]*\)[^ ]* \(\/.*\)$/\2\t\1/' >"$work/dpkg" || true
awk -F'\t' 'FNR == NR { pkg[$1] = $2; next }
    { if (!($1 in found) && ($2 in pkg)) found[$1] = pkg[$2]; all[$1] = 1 }
    END {
        for (f in all) {
            if (f in found) print found[f], f > owners; else print f > unowned
        }
    }' owners="$owners" unowned="$unowned" "$work/dpkg" "$work/candidates"
touch "$owners" "$unowned"

# ---- what a fresh machine installs from the list
empty_status="$work/status"
: >"$empty_status"
simulate() {
    apt-get --simulate -o Dir::State::status="$empty_status" -o Debug::NoLocking=1 \
        install --no-install-recommends "${packages[@]}" 2>"$work/apt.err" |
        sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sed 's/:[a-z0-9]*$//' | sort -u >"$work/fresh"
    [ -s "$work/fresh" ]
}
if ! simulate; then
    # package lists missing or stale: fetch them once and try again
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    simulate || { cat "$work/apt.err" >&2; echo "check-packages: apt-get could not resolve the list" >&2; exit 2; }
fi

# ---- verdict
missing=$(awk '{print $1}' "$owners" | sort -u | comm -23 - "$work/fresh")
status=0
if [ -n "$missing" ]; then
    status=1
    echo "check-packages: a fresh machine would lack these packages, which the build used:"
    for p in $missing; do
        printf '  %s (for %s)\n' "$p" "$(awk -v p="$p" '$1 == p {print $2}' "$owners" | awk 'NR <= 3' | paste -sd' ')"
    done
    echo "Add them (or a package that depends on them) to the list in scripts/setup.sh."
fi
if [ -s "$unowned" ]; then
    status=1
    echo "check-packages: these files the build used belong to no Debian package (installed by hand?):"
    sed 's/^/  /' "$unowned"
fi
if [ "$status" -eq 0 ]; then
    echo "check-packages: all $(awk '{print $1}' "$owners" | sort -u | wc -l) packages the build used come with the set-up list."
fi
exit "$status"
