#!/usr/bin/env bash
# Installs what is missing, builds Vela and starts it.
#   ./run.sh [position-file]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/deps.sh"

# The fuzzing tools are for developers only.
lists=()
for list in "$here"/scripts/packages-*.txt; do
    [ "$(basename "$list")" = packages-fuzz.txt ] || lists+=("$list")
done
ensure_packages "${lists[@]}"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$here/build" -j "$(nproc)" > /dev/null

if [ -x "$here/build/app/vela" ]; then
    # The program reads gfx/ and bigbook.bin from the folder it runs in.
    folder="$here/build/run"
    mkdir -p "$folder"
    rm -rf "$folder/gfx"
    cp -r "$here/build/app/gfx" "$folder/gfx"
    "$here/scripts/place-book.sh" "$folder" "$here/build"
    # The UCI engine stands beside the windows, for other chess programs.
    cp "$here/build/vela-uci" "$folder/vela-uci"
    # A relative position file names the user's file, wherever the program runs.
    args=()
    if [ $# -gt 0 ]; then
        case "$1" in /*) args=("$1") ;; *) args=("$PWD/$1") ;; esac
    fi
    cd "$folder"
    exec "$here/build/app/vela" "${args[@]}"
fi
exec "$here/build/vela-cli" "$@"
