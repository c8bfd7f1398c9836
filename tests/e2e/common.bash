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

# collect STATUS: takes a finished command's exit status into STATUS and the
# output it left in $WORK/out and $WORK/err into OUT and ERR.
collect() {
    STATUS=$1
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

# capture COMMAND...: runs the command with its output in $WORK/out and
# $WORK/err, then collects it.
capture() {
    "$@" >"$WORK/out" 2>"$WORK/err"
    collect $?
}

# expect_status STATUS COMMAND...: runs the command (captured); a command stuck
# on a pipe would never end, so the guard turns that into a failure.
expect_status() {
    local want=$1
    shift
    capture timeout 60 "$@"
    [ "$STATUS" -eq "$want" ] || fail "$* exited $STATUS, expected $want; stderr: $(head -5 "$WORK/err")"
}

# expect CASE STATUS LINE...: the exit status of the last captured command and
# the lines that its standard output and standard error together must hold.
expect() {
    local name=$1 status=$2
    shift 2
    [ "$STATUS" -eq "$status" ] || fail "$name: exit status $STATUS, expected $status ($OUT / $ERR)"
    local line
    for line in "$@"; do
        printf '%s\n%s\n' "$OUT" "$ERR" | grep -qxF -- "$line" || fail "$name: no line \"$line\" in: $OUT / $ERR"
    done
}

# finish TEXT: the script's end; exit status 1 after any failure, else TEXT.
finish() {
    [ "$FAILS" -eq 0 ] || exit 1
    echo "${1:-PASS}"
    exit 0
}
