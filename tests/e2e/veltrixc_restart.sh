#!/bin/bash
# veltrixc --debug against veltrix-sim that restarts by itself (SIGUSR1) while
# the session waits for its next command: the gateway's start byte is read
# only with the answer to that command (in the middle of a memory or bus
# reply, or before a stop), and the session ends with the restart's message
# and exit status 1 all the same.
# Usage: veltrixc_restart.sh BIN_DIR SOURCE_DIR
set -u
BIN=${1:?bin folder}
SRC=${2:?source folder}
source "$(dirname "$0")/common.bash"
SCRIPT=$SRC/tests/data/debug/variables.oss
RESTART="The debugger detected a restart from the gateway."

restart_before() { # CASE COMMAND
    start_sim || return
    rm -f "$WORK/commands"
    mkfifo "$WORK/commands"
    timeout 60 "$BIN/veltrixc" --config "$SRC/config" --no-notes --no-warnings --port "$LINK" --debug "$SCRIPT" \
        --timeout 10 <"$WORK/commands" >"$WORK/out" 2>"$WORK/err" &
    local pid=$!
    exec 3>"$WORK/commands"
    printf 'step\n' >&3
    for _ in $(seq 100); do
        grep -q "^stopped at" "$WORK/out" && break
        sleep 0.1
    done
    kill -USR1 "$SIM_PID"
    # The gateway sends its start byte 300 ms after the restart and waits 2 s
    # for the answer; the next command comes in between.
    sleep 1
    printf '%s\nstep\n' "$2" >&3
    exec 3>&-
    wait "$pid"
    collect $?
    expect "$1" 1 "$RESTART"
    [ "$ERR" = "$RESTART" ] || fail "$1: standard error holds more than the restart: $ERR"
    [ "$(printf '%s\n' "$OUT" | grep -cE "^(stopped at|Small =|In\s)")" -eq 1 ] || fail "$1: the session went on: $OUT"
}
restart_before "memory read" "print Small"
restart_before "bus read" "bus"
restart_before "single step" "step"
stop_sim

finish
