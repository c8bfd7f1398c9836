#!/bin/bash
# veltrixc --debug: a session over every command against the built-in
# "simulator" port and against veltrix-sim on a pseudo-terminal (the same
# output from both), the shipped example's checks, commands from standard
# input, the JUnit report, time-outs, faults of the gateway (a refused
# download, no answer, a restart by itself) and of the link, and bad usage.
# Usage: veltrixc_debug.sh BIN_DIR SOURCE_DIR
set -u
BIN=${1:?bin folder}
SRC=${2:?source folder}
source "$(dirname "$0")/common.bash"
DATA=$SRC/tests/data/debug
SCRIPT=$DATA/variables.oss
EXAMPLE=$SRC/Scripts/Examples/counter.oss

# Runs veltrixc (at most 60 s) with the commands on standard input; see capture.
run() { # COMMANDS ARG...
    local commands=$1
    shift
    capture timeout 60 "$BIN/veltrixc" --config "$SRC/config" --no-notes --no-warnings "$@" < <(printf '%s' "$commands")
}

# The whole session, on both simulators: exactly the output of session.out
# (one expect fails on purpose), nothing on standard error.
session() { # CASE PORT
    run "" --port "$2" --debug "$SCRIPT" --commands "$DATA/session.vdbg" --timeout 1
    [ "$STATUS" -eq 1 ] || fail "$1: exit status $STATUS, expected 1"
    diff "$DATA/session.out" "$WORK/out" >"$WORK/diff" || fail "$1: output differs: $(cat "$WORK/diff")"
    [ -z "$ERR" ] || fail "$1: standard error: $ERR"
}
session "session on simulator" simulator
start_sim && session "session on veltrix-sim" "$LINK"

# The shipped example runs green on both, and writes its JUnit report.
example() { # CASE PORT
    run "" --port "$2" --debug "$EXAMPLE" --commands "${EXAMPLE%.oss}.vdbg" --junit "$WORK/report.xml"
    expect "$1" 0 "10 passed, 0 failed"
    printf '%s\n' "$OUT" | grep -q "^not ok" && fail "$1: an expect failed: $OUT"
    [ "$(grep -c '<testcase ' "$WORK/report.xml" 2>/dev/null)" = 10 ] || fail "$1: no report of 10 cases"
}
example "example on simulator" simulator
start_sim && example "example on veltrix-sim" "$LINK"
if command -v python3 >/dev/null; then
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$WORK/report.xml" ||
        fail "the JUnit report is no well-formed XML"
fi

# Commands from standard input; a failing expect is escaped in the report,
# which replaces an older one; the report's failure names what was found.
echo "an older report" >"$WORK/report.xml"
run $'break :Again\nrun\nexpect Small == 5 & <6>\nexpect stopped at :Again\n' \
    --port simulator --debug "$SCRIPT" --junit "$WORK/report.xml"
expect "standard input" 1 "breakpoint 1 at 13 (0x002C)" "stopped at 13 (0x002C)" \
    "not ok 1 - Small == 5 & <6> (got 05)" "ok 2 - stopped at :Again" "1 passed, 1 failed"
grep -qF '<failure message="got 05">' "$WORK/report.xml" || fail "report: no failure: $(cat "$WORK/report.xml")"
grep -qF 'name="1 - Small == 5 &amp; &lt;6&gt;"' "$WORK/report.xml" || fail "report: not escaped"

# Without an expect there is no count; mistakes are told, the session goes on,
# and it fails at its end.
run $'frobnicate\nprint Nobody\npc 2\nprint Small\n' --port simulator --debug "$SCRIPT"
expect "mistakes" 1 'stdin:1: unknown command "frobnicate"' "Selected text is not a variable." \
    "Line has no code. Can not set Line as current line." "Small = 00"
printf '%s\n' "$OUT" | grep -q "passed" && fail "mistakes: a count without expects: $OUT"

# Commands that are refused fail the session at its end (status 1) and are
# failures of their own in the report; so do an input without a command, a
# line beyond 1 MiB and a flood of random bytes. CR alone ends a line too.
run $'expct Count == 1\nfoo bar\nexpect Small = 1\nbreak 9999\nprint Nope\nprint Small\n' \
    --port simulator --debug "$SCRIPT" --junit "$WORK/report.xml"
expect "refused commands" 1 'stdin:1: unknown command "expct"' 'stdin:2: unknown command "foo"' \
    "stdin:3: usage: expect NAME == VALUE | expect stopped at LINE|:NAME" "no code at 9999" \
    "Selected text is not a variable." "Small = 00"
[ "$(grep -c '<failure message=' "$WORK/report.xml")" = 5 ] || fail "refused commands: not 5 failures: $(cat "$WORK/report.xml")"
grep -qF '<testcase classname="variables.oss" name="stdin:5">' "$WORK/report.xml" ||
    fail "refused commands: no failure named by its place: $(cat "$WORK/report.xml")"
printf '# the loop\rbreak :Again\rrun\rexpect Small == 5\r' >"$WORK/cr.vdbg"
run "" --port simulator --debug "$SCRIPT" --commands "$WORK/cr.vdbg"
expect "CR line ends" 0 "breakpoint 1 at 13 (0x002C)" "ok 1 - Small == 5" "1 passed, 0 failed"
printf '# break 13\r# run\r' >"$WORK/comments.vdbg"
run "" --port simulator --debug "$SCRIPT" --commands "$WORK/comments.vdbg"
expect "no command" 1 "$WORK/comments.vdbg: no command in 2 lines"
run "" --port simulator --debug "$SCRIPT" --commands /dev/zero
expect "endless line" 1 "/dev/zero:1: the line is longer than 1048576 bytes; the commands are not read further"
head -c 1048576 /dev/urandom >"$WORK/random.vdbg"
run "" --port simulator --debug "$SCRIPT" --commands "$WORK/random.vdbg"
expect "random bytes" 1
# Commands that cannot be read at all: nothing is compiled or sent (status 2).
run "" --port simulator --debug "$SCRIPT" --commands "$WORK"
expect "commands folder" 2 "veltrixc: cannot read $WORK: Is a directory"
capture timeout 60 "$BIN/veltrixc" --config "$SRC/config" --port simulator --debug "$SCRIPT" <&-
expect "standard input closed" 2 "veltrixc: cannot read standard input: Bad file descriptor"

# A device that keeps running: each run ends after --timeout, a result; the
# rest waits for it (a print is refused, and so the session fails).
start_sim && {
    run $'pc :Forever\nrun\nsuspend\n' --port "$LINK" --debug "$SCRIPT" --timeout 0.5
    expect "time-out" 0 "pc at 19 (0x004F)" "timeout" "stopped at 19 (0x004F)"
    run $'pc :Forever\nrun\nprint Small\nsuspend\n' --port "$LINK" --debug "$SCRIPT" --timeout 0.5
    expect "refused while running" 1 "pc at 19 (0x004F)" "timeout" "The device is running; suspend it first." \
        "stopped at 19 (0x004F)"
}

# Faults: the download refused for its length ("L"), an overrun ("R"), no answer.
# A report of an earlier run does not stay: the failed session is its error.
start_sim --max-code 64 && {
    echo "an older report" >"$WORK/report.xml"
    run $'run\n' --port "$LINK" --debug "$SCRIPT" --junit "$WORK/report.xml"
    expect "length error" 1 "Length Error" "Binary download (write to device) was not successful!"
    grep -qF '<error message="the script was not downloaded">' "$WORK/report.xml" ||
        fail "length error: no error in the report: $(cat "$WORK/report.xml")"
}
start_sim --fault overrun && {
    run $'run\n' --port "$LINK" --debug "$SCRIPT"
    expect "overrun" 1 "Overrun Error" "Binary download (write to device) was not successful!"
}
start_sim --fault silent && {
    run $'run\n' --port "$LINK" --debug "$SCRIPT"
    expect "no answer" 1 "Binary upload (read from device) was not successful!"
}

# While the device runs the gateway restarts by itself (veltrix-sim does on
# SIGUSR1), or goes away: the session ends at once with the message.
while_running() { # CASE ACTION LINE
    start_sim || return
    printf 'pc :Forever\nrun\nprint Small\n' >"$WORK/commands"
    timeout 60 "$BIN/veltrixc" --config "$SRC/config" --no-notes --no-warnings --port "$LINK" --debug "$SCRIPT" \
        --commands "$WORK/commands" --timeout 30 --junit "$WORK/report.xml" >"$WORK/out" 2>"$WORK/err" &
    local pid=$!
    for _ in $(seq 100); do
        grep -qxF "pc at 19 (0x004F)" "$WORK/out" && break
        sleep 0.1
    done
    sleep 0.3
    $2
    wait "$pid"
    collect $?
    expect "$1" 1 "$3"
    printf '%s\n' "$OUT" | grep -qE "^(timeout|Small)" && fail "$1: the session went on: $OUT"
    grep -qF "<error message=\"$3" "$WORK/report.xml" || fail "$1: no error in the report: $(cat "$WORK/report.xml")"
}
restart_sim() { kill -USR1 "$SIM_PID"; }
while_running "restart by itself" restart_sim "The debugger detected a restart from the gateway."
while_running "port gone" stop_sim "Connection broken!"
stop_sim

# The gateway stops answering (veltrix-sim stopped with SIGSTOP) after a stop:
# a step, suspend, pc or reset then ends the session as a device fault within
# --timeout, not after the reset's 50 s.
stops_answering() { # CASE COMMAND LINE
    start_sim || return
    rm -f "$WORK/fifo"
    mkfifo "$WORK/fifo"
    timeout 20 "$BIN/veltrixc" --config "$SRC/config" --no-notes --no-warnings --port "$LINK" --debug "$SCRIPT" \
        --commands "$WORK/fifo" --timeout 1 --junit "$WORK/report.xml" >"$WORK/out" 2>"$WORK/err" &
    local pid=$!
    exec 5<>"$WORK/fifo" # opened for reading too, so that it never blocks
    echo step >&5
    for _ in $(seq 100); do
        grep -q "^stopped at" "$WORK/out" && break
        sleep 0.1
    done
    kill -STOP "$SIM_PID"
    echo "$2" >&5
    exec 5>&-
    wait "$pid"
    collect $?
    kill -CONT "$SIM_PID"
    expect "$1" 1 "$3"
    printf '%s\n' "$OUT" | grep -qx "timeout" && fail "$1: a time-out as a result: $OUT"
    grep -qF "<error message=\"$3" "$WORK/report.xml" || fail "$1: no error in the report: $(cat "$WORK/report.xml")"
}
for command in step suspend "pc :Forever"; do
    stops_answering "no answer to $command" "$command" "A timeout occured on the last operation."
done
stops_answering "no answer to reset" reset "A timeout occured on last reset operation."
stop_sim

# A run that ends before its session (status 2) leaves no passing report of an
# earlier run behind: the report holds the reason. It never replaces the script.
printf 'expect Small == 0\n' >"$WORK/pass.vdbg"
ends_early() { # CASE ARG...
    local name=$1
    shift
    run "" --port simulator --debug "$SCRIPT" --commands "$WORK/pass.vdbg" --junit "$WORK/r.xml"
    expect "$name: the passing run" 0 "1 passed, 0 failed"
    capture timeout 60 "$BIN/veltrixc" --port simulator --junit "$WORK/r.xml" "$@"
    expect "$name" 2
    grep -qF '<error message=' "$WORK/r.xml" || fail "$name: the old report stayed: $(cat "$WORK/r.xml")"
}
ends_early "no profiles" --config "$WORK/nothing" --debug "$SCRIPT" --commands "$WORK/pass.vdbg"
ends_early "missing script" --config "$SRC/config" --debug "$WORK/missing.oss" --commands "$WORK/pass.vdbg"
ends_early "missing commands" --config "$SRC/config" --debug "$SCRIPT" --commands "$WORK/missing.vdbg"
ends_early "bad time-out" --config "$SRC/config" --debug "$SCRIPT" --commands "$WORK/pass.vdbg" --timeout abc
cp "$SCRIPT" "$WORK/script.oss"
capture "$BIN/veltrixc" --port simulator --debug "$WORK/script.oss" --junit "$WORK/script.oss" --timeout abc
expect "report over the script" 2 \
    "veltrixc: the report $WORK/script.oss is the script $WORK/script.oss; it is not overwritten"
cmp -s "$SCRIPT" "$WORK/script.oss" || fail "report over the script: the script was overwritten"

# Bad usage.
run "" --debug "$SCRIPT"
expect "no port" 2 "veltrixc: --debug needs --port"
run "" --port simulator --debug "$SCRIPT" --timeout 0
expect "no time" 2
run "" --port simulator --debug "$SCRIPT" --timeout 99999999
expect "too long a time" 2 \
    'veltrixc: --timeout needs a number of seconds above 0 and at most 31536000 (a year), not "99999999"'
run "" --port simulator --debug "$SCRIPT" --commands "$WORK/missing"
expect "no commands" 2
run "" "$SCRIPT" --junit "$WORK/report.xml"
expect "junit without debug" 2 "veltrixc: --commands, --timeout and --junit need --debug"

finish
