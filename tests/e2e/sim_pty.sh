#!/bin/bash
# veltrix-sim on a pseudo-terminal: the path on its first line, the link, answers
# to a few commands, a client that closes and reopens, a clean end on SIGTERM.
# Usage: sim_pty.sh BIN_DIR SOURCE_DIR
set -u
BIN=${1:?bin folder}
WORK=$(mktemp -d)
LINK=$WORK/gateway
SIM_PID=
fail() { echo "FAIL: $*"; exit 1; }
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

"$BIN/veltrix-sim" --link "$LINK" --id 5 --max-code 4096 >"$WORK/out" 2>"$WORK/err" &
SIM_PID=$!

PTY=
for _ in $(seq 50); do
    PTY=$(head -n 1 "$WORK/out" 2>/dev/null)
    [ -n "$PTY" ] && break
    sleep 0.1
done
[ -n "$PTY" ] || fail "no terminal path printed ($(cat "$WORK/err"))"
[ -c "$PTY" ] || fail "$PTY is no character device"
[ "$(readlink "$LINK")" = "$PTY" ] || fail "link $LINK does not point to $PTY"

# Sends text to the gateway and prints the hex bytes of an answer of COUNT bytes.
ask() { # TEXT COUNT
    printf '%s' "$1" >&3
    timeout 3 head -c "$2" <&3 | od -An -v -tx1 | tr -d ' \n'
}

exec 3<>"$LINK" || fail "cannot open $LINK"
stty -F "$LINK" raw -echo 2>/dev/null

# Information block: length 0x0068, identification 5, maximum code length 4096.
info=$(ask U 108)
[ "${#info}" -eq 216 ] || fail "upload gave ${#info} hex digits: $info"
[ "${info:0:4}" = "0068" ] || fail "upload length ${info:0:4}"
[ "${info:6:2}" = "05" ] || fail "identification ${info:6:2}"
[ "${info:56:4}" = "1000" ] || fail "maximum code length ${info:56:4}"

# Memory written with W reads back with M (hex digits as text).
printf 'W00200212AB' >&3
mem=$(ask M002002 6)
[ "$mem" = "303231324142" ] || fail "memory answer $mem"  # "0212AB"

# Suspend: a 15-character stop report.
stop=$(ask X 15)
[ "$stop" = "493030303030303030303030303030" ] || fail "stop report $stop"

# The terminal stays usable when the client closes and comes back.
exec 3>&-
exec 3<>"$LINK" || fail "cannot reopen $LINK"
mem=$(ask M002001 4)
[ "$mem" = "30313132" ] || fail "after reopening: $mem"  # "0112"
exec 3>&-

kill -TERM "$SIM_PID"
for _ in $(seq 50); do
    kill -0 "$SIM_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$SIM_PID" 2>/dev/null && fail "veltrix-sim did not end on SIGTERM"
wait "$SIM_PID"
status=$?
SIM_PID=
[ "$status" -eq 0 ] || fail "exit status $status"
[ -e "$LINK" ] || [ -L "$LINK" ] && fail "link not removed"
echo "PASS"
