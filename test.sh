#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh                Release build in build/ and its tests
#   ./test.sh --sanitize     AddressSanitizer and UndefinedBehaviorSanitizer build in build-sanitize/ and its tests
#   ./test.sh --fuzz SECONDS every fuzz target (build-fuzz/, clang) for that many seconds each
#   ./test.sh --all          all three, the fuzz targets for a short run on their seeds; the default when CI=true
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

SMOKE_SECONDS=25
release=0 sanitize=0 fuzz_seconds=0
usage() { echo "usage: ./test.sh [--sanitize | --fuzz SECONDS | --all]" >&2; exit 2; }
if [ $# -eq 0 ]; then
    release=1
    if [ "${CI:-}" = true ]; then sanitize=1 fuzz_seconds=$SMOKE_SECONDS; fi
fi
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) sanitize=1 ;;
        --fuzz) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage; fuzz_seconds=$2; shift ;;
        --all) release=1 sanitize=1 fuzz_seconds=$SMOKE_SECONDS ;;
        *) usage ;;
    esac
    shift
done

lists=()
for list in scripts/packages-*.txt; do
    [ "$list" = scripts/packages-fuzz.txt ] && [ "$fuzz_seconds" -eq 0 ] && continue
    lists+=("$list")
done
ensure_packages "${lists[@]}"

build_and_test() {  # folder, cmake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" > /dev/null
    cmake --build "$dir" -j "$(nproc)"
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

# Each target runs on a working copy of its seeds, so the seeds in fuzz/corpus/ stay small; an input that
# breaks a target is kept in build-fuzz/artifacts/<target>/.
run_fuzz() {
    local seconds=$1 compiler target name failed=0
    local configure=()
    if [ ! -f build-fuzz/CMakeCache.txt ]; then
        compiler=$(command -v clang++-14 || command -v clang++) || { echo "clang++ is missing" >&2; return 1; }
        configure=(-DCMAKE_CXX_COMPILER="$compiler")
    fi
    cmake -S fuzz -B build-fuzz "${configure[@]}" > /dev/null
    cmake --build build-fuzz -j "$(nproc)"
    local pids=() names=()
    for target in build-fuzz/fuzz_*; do
        [ -x "$target" ] || continue
        name=${target#build-fuzz/fuzz_}
        mkdir -p "build-fuzz/corpus/$name" "build-fuzz/artifacts/$name"
        "$target" -max_total_time="$seconds" -timeout=20 -close_fd_mask=1 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$name/" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
            > "build-fuzz/$name.log" 2>&1 &
        pids+=($!) names+=("$name")
    done
    for i in "${!pids[@]}"; do
        name=${names[$i]}
        if wait "${pids[$i]}"; then
            echo "fuzz $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$name.log" | grep -o '[0-9]*$') runs," \
                 "$(grep -o 'cov: [0-9]*' "build-fuzz/$name.log" | tail -1)"
        else
            echo "fuzz $name FAILED; the input is in build-fuzz/artifacts/$name/:" >&2
            tail -n 40 "build-fuzz/$name.log" >&2
            failed=1
        fi
    done
    return $failed
}

if [ "$release" -eq 1 ]; then
    build_and_test build -DCMAKE_BUILD_TYPE=Release
    # vela-cli's book command reads bigbook.bin from the folder it runs in.
    scripts/place-book.sh build
fi
# The window program stays out of the sanitizer build: the tests there are the engine's.
if [ "$sanitize" -eq 1 ]; then
    build_and_test build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELA_SANITIZE=ON -DVELA_BUILD_APP=OFF
fi
if [ "$fuzz_seconds" -gt 0 ]; then run_fuzz "$fuzz_seconds"; fi
