#!/usr/bin/env bash
# Builds tools/newgame_bench.cpp against a build folder's engine library and runs it.
#   tools/newgame_bench.sh [BUILD] [ROUNDS] [DEPTH]     defaults: build 10 7
# BUILD is a CMake build folder of this source tree (it needs libvela_engine.a).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
lib=$build/libvela_engine.a
[ -f "$lib" ] || { echo "$0: no $lib; build the project first" >&2; exit 2; }
exe=$build/newgame_bench
if [ ! -x "$exe" ] || [ "$exe" -ot "$lib" ] || [ "$exe" -ot tools/newgame_bench.cpp ]; then
    ${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -I. tools/newgame_bench.cpp "$lib" -o "$exe"
fi
"$exe" "$@"
