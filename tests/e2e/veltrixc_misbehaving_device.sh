#!/bin/bash
# veltrixc --download against scripted gateways on a pseudo-terminal that
# answer the information block correctly and then misbehave: one that keeps
# restarting (the start byte and a stop report, over and over), one that
# streams zeros, one that streams random bytes, one whose terminal closes
# in the middle of the download, one that answers "O" after two bytes of the
# image, and one that stops acknowledging blocks.
# Usage: veltrixc_misbehaving_device.sh BIN_DIR SOURCE_DIR
set -u
BIN=${1:?bin folder}
SRC=${2:?source folder}
source "$(dirname "$0")/common.bash"
SCRIPT=$SRC/Scripts/Examples/counter.oss
GATEWAY_PID=
cleanup() {
    [ -n "$GATEWAY_PID" ] && kill "$GATEWAY_PID" 2>/dev/null
    e2e_cleanup
}
trap cleanup EXIT

if ! command -v python3 >/dev/null; then
    echo "SKIP: python3 not found"
    exit 0
fi

# The gateway: answers "U" with a valid information block, then behaves as
# its mode says until the host closes the terminal (or 90 s have passed). The
# restarting and zero streams send 16 bytes about every millisecond.
cat >"$WORK/gateway.py" <<'EOF'
import errno, os, pty, random, select, sys, time, tty
link, mode = sys.argv[1], sys.argv[2]
master, slave = pty.openpty()
tty.setraw(master)
tty.setraw(slave)
os.symlink(os.ttyname(slave), link)
def read(timeout):
    ready, _, _ = select.select([master], [], [], timeout)
    return os.read(master, 1)[0] if ready else None
def host_gone():  # drains what the host sent; true once it closed the terminal
    try:
        while select.select([master], [], [], 0)[0]:
            os.read(master, 4096)
    except OSError as error:
        return error.errno == errno.EIO
    return False
info = [0] * 104
info[1], info[26], info[28] = 1, 0x10, 0x10
while read(10) != ord("U"):
    pass
total = sum(info)
os.write(master, bytes([0, len(info)] + info + [total >> 8, total & 255]))
os.close(slave)  # from here on the terminal is the host's alone
if mode == "early":
    # Takes the size and two bytes of the image, then says "O".
    while read(10) != ord("D"):
        pass
    for _ in range(4):
        read(2)
    os.write(master, b"O")
    while not host_gone():
        time.sleep(0.01)
    sys.exit(0)
if mode == "stall":
    # Acknowledges the size (handshake mode) and the first block, then takes
    # whatever comes without a word.
    while read(10) != ord("D"):
        pass
    read(2), read(2)
    os.write(master, b".")
    for _ in range(96):
        read(2)
    os.write(master, b".")
    while not host_gone():
        time.sleep(0.01)
    sys.exit(0)
if mode == "vanish":
    # Acknowledges the size (handshake mode), takes the first block of the
    # image and closes the terminal instead of acknowledging it.
    while read(10) != ord("D"):
        pass
    read(2), read(2)
    os.write(master, b".")
    for _ in range(96):
        read(2)
    os.close(master)
    time.sleep(10)
    sys.exit(0)
time.sleep(0.2)  # the host takes the block before the stream begins
rng = random.Random(5)
restart = b"\0I00000000000000"
end = time.monotonic() + 90
while time.monotonic() < end and not host_gone():
    if mode == "restarting":
        chunk = restart
    elif mode == "zeros":
        chunk = bytes(16)
    else:
        # A flood of any byte but "O" (an "O" after the checksum would be a
        # valid verdict), as fast as the host takes it.
        chunk = bytes(b for b in rng.randbytes(4096) if b != ord("O"))
    try:
        os.write(master, chunk)
    except OSError:
        break
    if mode != "random":
        time.sleep(0.001)
EOF

# Runs veltrixc --download against the gateway in the given mode, for at most
# LIMIT seconds; its exit status in STATUS, its output in OUT and ERR.
download() { # MODE LIMIT [SCRIPT]
    rm -f "$LINK"
    python3 "$WORK/gateway.py" "$LINK" "$1" &
    GATEWAY_PID=$!
    for _ in $(seq 50); do
        [ -L "$LINK" ] && break
        sleep 0.1
    done
    capture timeout "$2" "$BIN/veltrixc" --config "$SRC/config" --port "$LINK" --download "${3:-$SCRIPT}"
    kill "$GATEWAY_PID" 2>/dev/null
    wait "$GATEWAY_PID" 2>/dev/null
    GATEWAY_PID=
}
lines() { printf '%s\n%s\n' "$OUT" "$ERR" | grep -cxF -- "$1"; }

# The download's longest wait for an image of 128 bytes is about 22 s (the
# handshake mark, two pauses, 20 ms per byte plus 15120 ms).
for mode in restarting zeros random; do
    download "$mode" 60
    [ "$STATUS" -eq 1 ] || fail "$mode: exit status $STATUS, expected 1 ($(tail -3 "$WORK/err"))"
    [ "$(lines "Binary download (write to device) was not successful!")" -eq 1 ] ||
        fail "$mode: no failed download in: $OUT / $(tail -3 "$WORK/err")"
done

# The terminal closes in a handshake pause: the message once, no time-out.
download vanish 20
[ "$STATUS" -eq 1 ] || fail "vanish: exit status $STATUS, expected 1"
[ "$(lines "Connection broken!")" -eq 1 ] || fail "vanish: \"Connection broken!\" not once in: $ERR"
[ "$(lines "Binary download (write to device) was not successful!")" -eq 1 ] || fail "vanish: no failed download: $ERR"
for text in "Timeout" "Termination after timeout"; do
    [ "$(lines "$text")" -eq 0 ] || fail "vanish: \"$text\" after the port went: $OUT / $ERR"
done

# An image of 1010 bytes, a second on the line at 9600 baud.
{
    printf 'Var Small : byte;\r\n'
    for i in $(seq 200); do printf 'MoveByte(Small, %d);\r\n' "$i"; done
} >"$WORK/large.oss"

# An "O" before the image is complete is no verdict on it: a download error.
download early 20 "$WORK/large.oss"
[ "$STATUS" -eq 1 ] || fail "early: exit status $STATUS, expected 1 ($(tail -3 "$WORK/err"))"
[ "$(lines "Download Error")" -eq 1 ] || fail "early: no download error in: $OUT"
[ "$(lines "Binary download (write to device) was not successful!")" -eq 1 ] || fail "early: no failed download: $ERR"

# A gateway that stops acknowledging blocks: the download ends at the first
# block left unacknowledged, with one message (not once for every further
# block, and with no wait for a verdict after them).
download stall 30 "$WORK/large.oss"
[ "$STATUS" -eq 1 ] || fail "stall: exit status $STATUS, expected 1 ($(tail -3 "$WORK/err"))"
[ "$(lines "Termination after timeout")" -eq 1 ] || fail "stall: \"Termination after timeout\" not once in: $ERR"
[ "$(lines "Timeout")" -eq 0 ] || fail "stall: a time-out on top: $OUT"
[ "$(lines "Binary download (write to device) was not successful!")" -eq 1 ] || fail "stall: no failed download: $ERR"

finish
