#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. One line for each step; the build and test output is
# in each build folder's *.log, whose end is printed when a step fails.
#   ./test.sh                Release build in build/, its tests, and the bench signature against the newest
#                            "Bench:" trailer in the git history
#   ./test.sh --sanitize     AddressSanitizer and UndefinedBehaviorSanitizer build in build-sanitize/ and its tests
#   ./test.sh --check        Debug build in build-check/ that checks every Board from scratch: perft and bench 5
#   ./test.sh --clang        clang build in build-clang/ for the generic processor, its tests and the signature;
#                            the layout of every C++ file against .clang-format (tools/check_format.sh)
#   ./test.sh --fuzz SECONDS every fuzz target (build-fuzz/, clang) for that many seconds each
#   ./test.sh --tsan         ThreadSanitizer build in build-tsan/ of the search tests, and its tests of the search
#                            threads and the shared table (not part of --all: a couple of minutes)
#   ./test.sh --all          all of them, the fuzz targets for a short run on their seeds; the default when CI=true
# Window scenarios that fail beside the other tests run once more alone; the run passes when they pass then.
# Warnings are errors in every build here (VELA_WERROR=OFF ./test.sh lets them pass); VELA_JOBS sets the compile
# jobs of each build (default: the number of processors). Independent builds run two at a time.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/steps.sh
source scripts/deps.sh

SMOKE_SECONDS=25
release=0 sanitize=0 check=0 clang=0 tsan=0 fuzz_seconds=0
usage() { echo "usage: ./test.sh [--sanitize] [--check] [--clang] [--tsan] [--fuzz SECONDS] [--all]" >&2; exit 2; }
all() { release=1 sanitize=1 check=1 clang=1 fuzz_seconds=$SMOKE_SECONDS; }
if [ $# -eq 0 ]; then
    release=1
    if [ "${CI:-}" = true ]; then all; fi
fi
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) sanitize=1 ;;
        --check) check=1 ;;
        --clang) clang=1 ;;
        --tsan) tsan=1 ;;
        --fuzz) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage; fuzz_seconds=$2; shift ;;
        --all) all ;;
        *) usage ;;
    esac
    shift
done

jobs=${VELA_JOBS:-$(nproc)}
werror=${VELA_WERROR:-ON}
started=$SECONDS
counts=$(mktemp)  # every ctest summary line of this run, for the closing count
trap 'rm -f "$counts"' EXIT

lists=()
for list in scripts/packages-*.txt; do
    [ "$list" = scripts/packages-fuzz.txt ] && [ "$fuzz_seconds" -eq 0 ] && [ "$clang" -eq 0 ] && continue
    lists+=("$list")
done
ensure_packages "${lists[@]}"

# configure_and_build FOLDER TEXT [cmake arguments...] [-- targets...]: the fuzz targets have their own project.
configure_and_build() {
    local dir=$1 text=$2 source=. configure=(-DVELA_WERROR="$werror")
    shift 2
    [ "$dir" = build-fuzz ] && source=fuzz
    while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    run_step "$dir/build.log" "$dir: $text" \
        configure_then_build "$source" "$dir" "${#configure[@]}" "${configure[@]}" "$@"
}
configure_then_build() {  # SOURCE FOLDER COUNT, COUNT cmake arguments, the targets (none: all of them)
    local source=$1 dir=$2 count=$3 targets=()
    shift 3
    local configure=("${@:1:count}")
    for target in "${@:count+1}"; do targets+=(--target "$target"); done
    cmake -S "$source" -B "$dir" "${configure[@]}" && cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

# run_tests FOLDER [ctest arguments...]: ctest's summary line stays on the screen; when a test fails, its
# output and ctest's list of failures.
run_tests() {
    local dir=$1 status=0
    shift
    STEP_TAIL_LINES=0 run_step "$dir/ctest.log" "$dir: tests" \
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@" || status=$?
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || true)
    if [ "$status" -ne 0 ]; then
        awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = /\*\*\*|Not Run/ } show && !/^ +Start +[0-9]+:/' "$dir/ctest.log" | head -n 150 >&2
        sed -n '/^The following tests FAILED/,$p' "$dir/ctest.log" >&2
        # A window scenario drives a virtual display beside every other test; when only such scenarios failed,
        # they run once more, one at a time, and pass only if each passes then (the first failure stays above).
        if window_tests_only_failed "$dir" &&
            ctest --test-dir "$dir" --rerun-failed --output-on-failure > "$dir/ctest-again.log" 2>&1; then
            echo "$dir: the failed window scenarios passed when run again alone (log: $dir/ctest-again.log)" >&2
            status=0
            summary=$(echo "$summary" | sed -E 's/^[0-9]+% tests passed, [0-9]+ tests failed/100% tests passed, 0 tests failed/')
        fi
    fi
    [ -n "$summary" ] && echo "$summary" | tee -a "$counts"
    return "$status"
}
window_tests_only_failed() {
    local failed="$1/Testing/Temporary/LastTestsFailed.log"
    [ -s "$failed" ] && ! grep -qvE '^[0-9]+:gui_' "$failed"
}

compiler() {  # the clang the fuzz targets and the clang build use
    command -v clang++-14 || command -v clang++ || { echo "clang++ is missing (scripts/packages-fuzz.txt)" >&2; return 1; }
}

# The newest "Bench: N" trailer in the history is the signature the search must have. Without git (an unpacked
# archive) there is nothing to compare with; a history without any trailer is an error.
expected_bench() {
    if ! command -v git > /dev/null || ! [ -e .git ]; then
        echo "none: this copy has no git history"
        return 0
    fi
    local error commit message
    error=$(git rev-parse HEAD 2>&1 > /dev/null) || { echo "git cannot read the history: $error"; return 1; }
    commit=$(git log -1 -E --grep='^Bench: *[0-9]+' --format=%h)
    if [ -z "$commit" ]; then
        local shallow=""
        [ "$(git rev-parse --is-shallow-repository)" = true ] && shallow=" (this is a shallow clone: fetch the whole history)"
        echo "no commit message in the git history has a 'Bench: N' trailer$shallow"
        return 1
    fi
    message=$(git log -1 --format=%B "$commit")
    echo "$(sed -nE '/^Bench: *[0-9]+/{s/^Bench: *([0-9]+).*/\1/p;q}' <<< "$message") $commit"
}

# check_bench FOLDER TEXT: vela-cli bench's node total against the newest trailer, on one line.
check_bench() {
    local dir=$1 text=$2 nodes expected start=$SECONDS
    if ! "$dir/vela-cli" bench > "$dir/bench.log" 2>&1 < /dev/null; then
        echo "$dir: bench ($text) FAILED; the end of $dir/bench.log:" >&2
        tail -n "$STEP_TAIL_LINES" "$dir/bench.log" >&2
        return 1
    fi
    local took="$((SECONDS - start)) s, log: $dir/bench.log"
    nodes=$(sed -nE 's/^Nodes searched: *([0-9]+).*/\1/p' "$dir/bench.log")
    [ -n "$nodes" ] || { echo "$dir: bench ($text) printed no 'Nodes searched:' line ($took)" >&2; return 1; }
    expected=$(expected_bench) || { echo "$dir: bench ($text): $nodes nodes, but $expected" >&2; return 1; }
    case "$expected" in
        none:*) echo "$dir: bench ($text): $nodes nodes, not compared with a Bench: trailer: ${expected#none: } ($took)" ;;
        "$nodes "*) echo "$dir: bench ($text): $nodes nodes, as the newest Bench: trailer (${expected#* }) says ($took)" ;;
        *) echo "$dir: bench ($text): $nodes nodes, but the newest Bench: trailer (${expected#* }) says ${expected%% *}." \
                "A commit that changes the search ends its message with 'Bench: $nodes'." >&2
           return 1 ;;
    esac
}

release_build() {
    configure_and_build build "Release build (g++, this processor)" -DCMAKE_BUILD_TYPE=Release -DVELA_NATIVE=ON \
        -DVELA_BUILD_TESTS=ON || return 1
    # vela-cli's book command reads bigbook.bin from the folder it runs in.
    scripts/place-book.sh build
    local status=0
    run_tests build || status=1
    check_bench build "g++, this processor" || status=1
    return $status
}

# The window program stays out of the sanitizer build: the tests there are the engine's. -O1, as the
# sanitizers advise, builds in half the time of -O2 and keeps the reports' line numbers exact.
sanitize_build() {
    configure_and_build build-sanitize "AddressSanitizer and UndefinedBehaviorSanitizer build" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DVELA_SANITIZE=ON \
        -DVELA_BUILD_APP=OFF -DVELA_BUILD_TESTS=ON || return 1
    run_tests build-sanitize
}

# The search's threads under ThreadSanitizer: helpers beside the main search, searches on two threads at once, a
# game's positions analysed in parallel and stopped, and the table shared without a lock. The table's races are
# deliberate and done with relaxed atomics, so any report is a fault.
tsan_build() {
    configure_and_build build-tsan "ThreadSanitizer build of the search tests" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DVELA_TSAN=ON \
        -DVELA_BUILD_APP=OFF -DVELA_BUILD_TESTS=ON -- test_search || return 1
    TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" run_tests build-tsan \
        -R '^(Threads|TranspositionTable|StrongThreads)\.|^GameAnalysis\.(PositionsInParallel|StopKeepsThePositionsDone)$'
}

# Every make and unmake rebuilds the Board from scratch and compares; for the generic processor.
check_build() {
    configure_and_build build-check "Debug build with the Board check (generic processor)" \
        -DCMAKE_BUILD_TYPE=Debug -DVELA_CHECK_BOARDS=ON -DVELA_NATIVE=OFF -DVELA_BUILD_APP=OFF -DVELA_BUILD_TESTS=ON \
        -- test_board vela-cli || return 1
    local status=0
    run_tests build-check -R '^Perft\.' || status=1
    local start=$SECONDS
    if build-check/vela-cli bench 5 > build-check/bench.log 2>&1 < /dev/null; then
        echo "build-check: bench 5 with the Board check: $(sed -nE 's/^Nodes searched: *([0-9]+).*/\1/p' build-check/bench.log)" \
             "nodes ($((SECONDS - start)) s, log: build-check/bench.log)"
    else
        echo "build-check: bench 5 with the Board check FAILED; the end of build-check/bench.log:" >&2
        tail -n "$STEP_TAIL_LINES" build-check/bench.log >&2
        status=1
    fi
    return $status
}

# Everything with clang for the generic processor: the same tests and the same signature.
clang_build() {
    local configure=() cxx
    if [ ! -f build-clang/CMakeCache.txt ]; then cxx=$(compiler) || return 1; configure=(-DCMAKE_CXX_COMPILER="$cxx"); fi
    configure_and_build build-clang "clang build (generic processor)" -DCMAKE_BUILD_TYPE=Release \
        -DVELA_NATIVE=OFF -DVELA_BUILD_TESTS=ON "${configure[@]}" || return 1
    scripts/place-book.sh build-clang
    local status=0
    run_tests build-clang || status=1
    check_bench build-clang "clang, generic processor" || status=1
    return $status
}

# Each target runs on a working copy of its seeds, so the seeds in fuzz/corpus/ stay small; an input that
# breaks a target is kept in build-fuzz/artifacts/<target>/.
run_fuzz() {
    local seconds=$1 target name failed=0 configure=() cxx
    if [ ! -f build-fuzz/CMakeCache.txt ]; then cxx=$(compiler) || return 1; configure=(-DCMAKE_CXX_COMPILER="$cxx"); fi
    configure_and_build build-fuzz "fuzz targets (clang, libFuzzer)" "${configure[@]}" || return 1
    local pids=() names=()
    for target in build-fuzz/fuzz_*; do
        [ -x "$target" ] || continue
        name=${target#build-fuzz/fuzz_}
        mkdir -p "build-fuzz/corpus/$name" "build-fuzz/artifacts/$name"
        "$target" -max_total_time="$seconds" -timeout=20 -close_fd_mask=1 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$name/" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
            > "build-fuzz/$name.log" 2>&1 < /dev/null &
        pids+=($!) names+=("$name")
    done
    for i in "${!pids[@]}"; do
        name=${names[$i]}
        if wait "${pids[$i]}"; then
            echo "build-fuzz: $name for $seconds s: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$name.log" | grep -o '[0-9]*$') runs," \
                 "$(grep -o 'cov: [0-9]*' "build-fuzz/$name.log" | tail -1) (log: build-fuzz/$name.log)"
        else
            echo "build-fuzz: $name FAILED; the input is in build-fuzz/artifacts/$name/:" >&2
            tail -n "$STEP_TAIL_LINES" "build-fuzz/$name.log" >&2
            failed=1
        fi
    done
    return $failed
}

# Two lanes at a time: the builds keep the processors busy while the other lane's tests run.
lane_one() {
    local status=0
    run_step build/check_layers.log "includes against the layers (tools/check_layers.sh)" tools/check_layers.sh || status=1
    if [ "$clang" -eq 1 ]; then
        run_step build/check_format.log "layout against .clang-format (tools/check_format.sh)" tools/check_format.sh ||
            status=1
    fi
    if [ "$release" -eq 1 ]; then release_build || status=1; fi
    if [ "$clang" -eq 1 ]; then clang_build || status=1; fi
    return $status
}
lane_two() {
    local status=0
    if [ "$sanitize" -eq 1 ]; then sanitize_build || status=1; fi
    if [ "$check" -eq 1 ]; then check_build || status=1; fi
    if [ "$tsan" -eq 1 ]; then tsan_build || status=1; fi
    if [ "$fuzz_seconds" -gt 0 ]; then run_fuzz "$fuzz_seconds" || status=1; fi
    return $status
}
lane_one & one=$!
lane_two & two=$!
status=0
wait "$one" || status=1
wait "$two" || status=1
if [ "$status" -eq 0 ]; then
    echo "test.sh: everything passed in $((SECONDS - started)) s"
else
    echo "test.sh: FAILED after $((SECONDS - started)) s (the failing steps are shown above)" >&2
fi
# The tests of every build together: "N passed, N failed".
sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/p' "$counts" |
    awk '{ failed += $1; total += $2 } END { printf "Tests: %d passed, %d failed\n", total - failed, failed }'
exit "$status"
