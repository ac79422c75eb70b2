#!/usr/bin/env bash
# Installs what is missing, builds Vela and starts it.
#   ./run.sh [position-file]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/steps.sh"
source "$here/scripts/deps.sh"
STEPS_INLINE=1
DEPS_LOG="$here/build/packages.log"

# GoogleTest and the fuzzing tools are for developers only. The steps report on standard error, which leaves
# standard output to the program.
lists=()
for list in "$here"/scripts/packages-*.txt; do
    case "$(basename "$list")" in packages-fuzz.txt|packages-test.txt) ;; *) lists+=("$list") ;; esac
done
ensure_packages "${lists[@]}" >&2
# A player's build leaves the tests out (they need GoogleTest); a folder test.sh configured keeps them.
configure=()
[ -f "$here/build/CMakeCache.txt" ] || configure=(-DCMAKE_BUILD_TYPE=Release -DVELA_BUILD_TESTS=OFF)
build() { cmake -S "$here" -B "$here/build" "${configure[@]}" && cmake --build "$here/build" -j "$(nproc)"; }
run_step "$here/build/build.log" "Building Vela in build/" build >&2

if [ -x "$here/build/app/vela" ]; then
    # The run folder holds the program with its files beside it, where it looks for them first: the pieces,
    # the fonts and the book (a book the user put there is kept).
    folder="$here/build/run"
    mkdir -p "$folder"
    rm -rf "$folder/gfx"
    cp -r "$here/build/app/gfx" "$folder/gfx"
    cp "$here/build/app/vela" "$folder/vela.tmp" && mv "$folder/vela.tmp" "$folder/vela"
    "$here/scripts/place-book.sh" "$folder" "$here/build"
    # The UCI engine stands beside the windows, for other chess programs.
    cp "$here/build/vela-uci" "$folder/vela-uci"
    # A relative position file names the user's file, wherever the program runs.
    args=()
    if [ $# -gt 0 ]; then
        case "$1" in /*) args=("$1") ;; *) args=("$PWD/$1") ;; esac
    fi
    cd "$folder"
    exec "$folder/vela" "${args[@]}"
fi
exec "$here/build/vela-cli" "$@"
