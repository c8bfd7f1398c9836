#!/bin/bash
# veltrixc compiles without Qt: only veltrixc-device, which lies beside it and
# takes over a device command's command line, links the serial link. Installed
# below a prefix the pair works as in the build tree; a veltrixc without its
# device part still compiles and says why a device command cannot run.
# Arguments: the bin folder and the source folder.
set -u
BIN=$1
source "$(dirname "$0")/common.bash"
cd "$WORK" || exit 1
unset VELTRIX_DATA_DIR
printf 'Var a : long;\r\nMoveLong(a, 5);\r\n' >ok.oss

needed=$(readelf -d "$BIN/veltrixc" | grep NEEDED)
grep -qi qt <<<"$needed" && fail "veltrixc links Qt: $needed"
grep -qi qt <<<"$(readelf -d "$BIN/veltrixc-device" | grep NEEDED)" || fail "veltrixc-device links no Qt"

# Installed below a prefix: the device command runs, its exit status and
# output are veltrixc-device's.
mkdir -p prefix/bin prefix/share/veltrix
cp "$BIN/veltrixc" "$BIN/veltrixc-device" prefix/bin/
cp -r "$BIN/config" prefix/share/veltrix/
capture prefix/bin/veltrixc --port simulator --info
expect "installed info" 0 "Identification = 1"
capture prefix/bin/veltrixc --port simulator --download "$WORK/missing.oss"
[ "$STATUS" -ne 0 ] || fail "a download of a missing script succeeded: $OUT / $ERR"

# Without veltrixc-device: compiling is unchanged, a device command fails.
mkdir -p alone/bin alone/share/veltrix
cp "$BIN/veltrixc" alone/bin/
cp -r "$BIN/config" alone/share/veltrix/
expect_status 0 alone/bin/veltrixc ok.oss -o alone.ocs
capture alone/bin/veltrixc --port simulator --info
expect "no device part" 2 \
    "veltrixc: cannot run the device part $WORK/alone/bin/veltrixc-device: No such file or directory"
finish
