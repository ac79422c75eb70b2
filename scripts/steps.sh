# One line for each step of run.sh and test.sh; what the step's commands print goes to a log file.
# Sourced by run.sh and test.sh.
#   run_step LOG TEXT COMMAND...
# prints "TEXT: done in N s (log: LOG)" when COMMAND succeeds; when it fails, that it failed and the end of
# LOG, and returns COMMAND's status. With STEPS_INLINE=1 (one step at a time, as run.sh does) TEXT is printed
# before COMMAND starts, so a long build does not look like a hang.

STEP_TAIL_LINES=${STEP_TAIL_LINES:-40}

run_step() {
    local log=$1 text=$2 start=$SECONDS status=0
    shift 2
    mkdir -p "$(dirname "$log")"
    [ "${STEPS_INLINE:-0}" = 1 ] && printf '%s ... ' "$text"
    "$@" > "$log" 2>&1 < /dev/null || status=$?
    local took="$((SECONDS - start)) s"
    if [ "$status" -eq 0 ]; then
        if [ "${STEPS_INLINE:-0}" = 1 ]; then echo "done in $took (log: $log)"; else echo "$text: done in $took (log: $log)"; fi
        return 0
    fi
    {
        if [ "${STEPS_INLINE:-0}" = 1 ]; then echo "FAILED after $took"; else echo "$text: FAILED after $took"; fi
        # Parallel jobs go on printing after a compiler error: the errors come first.
        if grep -qE ': (fatal )?error:' "$log"; then
            echo "--- the first errors in $log:"
            grep -m 10 -E ': (fatal )?error:' "$log"
        fi
        if [ "$STEP_TAIL_LINES" -gt 0 ]; then
            echo "--- the last $STEP_TAIL_LINES lines of $log:"
            tail -n "$STEP_TAIL_LINES" "$log"
            echo "---"
        fi
    } >&2
    return "$status"
}
