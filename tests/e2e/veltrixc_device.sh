#!/bin/bash
# veltrixc against the simulated gateway: over a real pseudo-terminal served by
# veltrix-sim (information block, download with and without handshake, program,
# a wrong checksum, a script too long for the device, no answer at all) and on
# the built-in "simulator" port.
# Usage: veltrixc_device.sh BIN_DIR SOURCE_DIR
set -u
BIN=${1:?bin folder}
SRC=${2:?source folder}
source "$(dirname "$0")/common.bash"
SCRIPT=$SRC/Scripts/Examples/counter.oss

# Runs veltrixc (at most 90 s); see capture.
run() { capture timeout 90 "$BIN/veltrixc" --config "$SRC/config" "$@"; }

# The information block of gateway 1: the device table's lines.
start_sim --id 1 --max-code 4096 && {
    run --port "$LINK" --info
    expect "info" 0 "Identification = 1" "Max. code length = 4096"
}

# Download with handshake, then program the script.
start_sim && {
    run --port "$LINK" --download "$SCRIPT"
    expect "download with handshake" 0 "Compilation successful, 128 bytes code generated." "Store file ok"
    run --port "$LINK" --download --program "$SCRIPT"
    expect "program" 0 "Store file ok"
    [ "$(grep -cxF 'Store file ok' "$WORK/out")" -eq 2 ] || fail "program: not two results: $OUT"
}

# A gateway that does not acknowledge blocks gets the image in one go.
start_sim --no-handshake && {
    run --port "$LINK" --download "$SCRIPT"
    expect "download without handshake" 0 "Store file ok"
}

# The gateway finds the checksum wrong.
start_sim --fault checksum && {
    run --port "$LINK" --download "$SCRIPT"
    expect "wrong checksum" 1 "Download Error" "Binary download (write to device) was not successful!"
}

# The script is longer than the gateway takes: refused at its size.
start_sim --max-code 64 && {
    run --port "$LINK" --download "$SCRIPT"
    expect "length error" 1 "Length error" "Length Error" "Binary download (write to device) was not successful!"
}

# Storing fails in the gateway: the refusal names its answer.
start_sim --fault store && {
    run --port "$LINK" --download --program "$SCRIPT"
    expect "store error" 1 "Store file ok" 'Error: the device answered "S"' \
        "An error occured on store data into EEROM. The device may have a hardware error."
}

# Nobody answers: the upload fails and nothing is downloaded.
start_sim --fault silent && {
    run --port "$LINK" --download "$SCRIPT"
    expect "no answer" 1 "Binary upload (read from device) was not successful!"
    printf '%s\n' "$OUT" | grep -qxF "Store file ok" && fail "no answer: a result was printed"
}
start_sim --fault upload-checksum && {
    run --port "$LINK" --info
    expect "upload checksum" 1 "Binary upload (read from device) was not successful!"
}
stop_sim

# A scripted gateway on a pseudo-terminal that answers exactly as the protocol
# says and writes down what veltrixc sent: the upload request, the download
# (size, image, pauses for the "." after 96 and every further 128 bytes, the
# sum high byte first) and the store command.
cat >"$WORK/scripted.py" <<'EOF'
import os, pty, select, sys, time, tty
link, handshake, report = sys.argv[1], sys.argv[2] == "handshake", sys.argv[3]
master, slave = pty.openpty()
tty.setraw(master)
tty.setraw(slave)
os.symlink(os.ttyname(slave), link)
lines = []
def read(timeout):
    ready, _, _ = select.select([master], [], [], timeout)
    return os.read(master, 1)[0] if ready else None
def quiet(ms):  # true when the host sends nothing for ms milliseconds
    return not select.select([master], [], [], ms / 1000)[0]
info = [0] * 104
info[1], info[26], info[28] = 1, 0x10, 0x10
while True:
    b = read(5)
    if b is None:
        break
    if b == ord("U"):
        lines.append("U")
        total = sum(info)
        os.write(master, bytes([0, len(info)] + info + [total >> 8, total & 255]))
    elif b == ord("D"):
        size = read(2) << 8 | read(2)
        if handshake:
            time.sleep(0.02)
            os.write(master, b".")
        image, pauses, counter = [], [], 32
        while len(image) < size:
            x = read(3)
            if x is None:
                break
            image.append(x)
            counter += 1
            if handshake and counter > 127 and len(image) != size:
                counter = 0
                pauses.append("%d%s" % (len(image), "" if quiet(300) else "!"))
                os.write(master, b".")
        if handshake:
            pauses.append("end" if quiet(300) else "end!")
            os.write(master, b".")
        total = sum(image) & 0xFFFF
        high, low = read(2), read(2)
        lines.append("D %d %d %s sum %s" % (size, len(image), ",".join(pauses) or "-",
                                            "ok" if (high, low) == (total >> 8, total & 255) else "wrong"))
        os.write(master, b"O")
    elif b == ord("E"):
        lines.append("E")
        os.write(master, b"O")
    else:
        lines.append("? %02X" % b)
open(report, "w").write("\n".join(lines) + "\n")
EOF
# Runs veltrixc against the scripted gateway; its notes in REPORT.
scripted() { # handshake|plain VELTRIXC-ARGUMENTS...
    local mode=$1
    shift
    rm -f "$LINK" "$WORK/report"
    python3 "$WORK/scripted.py" "$LINK" "$mode" "$WORK/report" &
    local pid=$!
    for _ in $(seq 50); do
        [ -L "$LINK" ] && break
        sleep 0.1
    done
    run --port "$LINK" "$@"
    wait "$pid"
    REPORT=$(cat "$WORK/report" 2>/dev/null)
}
if command -v python3 >/dev/null; then
    scripted handshake --info
    expect "scripted info" 0 "Identification = 1" "Max. code length = 4096"
    [ "$REPORT" = "U" ] || fail "scripted info: the gateway saw: $REPORT"
    scripted handshake --download --program "$SCRIPT"
    expect "scripted program" 0 "Store file ok"
    [ "$REPORT" = $'U\nD 128 128 96,end sum ok\nE' ] || fail "scripted program: the gateway saw: $REPORT"
    scripted plain --download "$SCRIPT"
    expect "scripted download without handshake" 0 "Store file ok"
    [ "$REPORT" = $'U\nD 128 128 - sum ok' ] || fail "scripted download: the gateway saw: $REPORT"
fi

# A port that does not exist.
run --port "$WORK/nothing" --info
expect "missing port" 1
case "$ERR" in *"cannot open $WORK/nothing"*) ;; *) fail "missing port: $ERR" ;; esac

# The built-in simulated gateway needs no terminal.
run --port simulator --info
expect "simulator info" 0 "Identification = 1"
run --port simulator --download --program "$SCRIPT"
expect "simulator program" 0 "Store file ok"

# A script with errors never reaches the device.
printf 'Nonsense;\r\n' >"$WORK/bad.oss"
run --port simulator --download "$WORK/bad.oss"
[ "$STATUS" -eq 1 ] || fail "script with errors: exit status $STATUS"
grep -qxF "Store file ok" "$WORK/out" && fail "script with errors was downloaded"

# Usage errors.
run --port simulator
expect "port alone" 2

finish
