# Shared by the end-to-end scripts; source it once BIN (and SRC) are set.
# It gives a scratch folder WORK (removed at exit, with a gateway that is still
# running), the gateway's link LINK, fail and the count FAILS, expect_status,
# start_sim/stop_sim for veltrix-sim, and finish.
WORK=$(mktemp -d)
LINK=$WORK/gateway
SIM_PID=
FAILS=0

fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

stop_sim() {
    if [ -n "$SIM_PID" ]; then
        kill "$SIM_PID" 2>/dev/null
        wait "$SIM_PID" 2>/dev/null
    fi
    SIM_PID=
}

e2e_cleanup() {
    stop_sim
    rm -rf "$WORK"
}
trap e2e_cleanup EXIT

# Starts veltrix-sim with the given options and waits for its terminal.
start_sim() {
    stop_sim
    rm -f "$LINK"
    "$BIN/veltrix-sim" --link "$LINK" "$@" >"$WORK/sim.out" 2>"$WORK/sim.err" &
    SIM_PID=$!
    for _ in $(seq 50); do
        [ -L "$LINK" ] && return 0
        sleep 0.1
    done
    fail "veltrix-sim $* did not start: $(cat "$WORK/sim.err")"
    return 1
}

# expect_status STATUS COMMAND...: runs the command, output in $WORK/out and
# $WORK/err. A command stuck on a pipe would never end; the guard turns that
# into a failure.
expect_status() {
    local want=$1
    shift
    timeout 60 "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "$* exited $got, expected $want; stderr: $(head -5 "$WORK/err")"
}

# finish TEXT: the script's end; exit status 1 after any failure, else TEXT.
finish() {
    [ "$FAILS" -eq 0 ] || exit 1
    echo "${1:-PASS}"
    exit 0
}
