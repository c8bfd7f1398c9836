#!/bin/bash
# veltrixc end to end: usage and exit statuses, the compile date, the profile
# check and log, and the constant limit (a script too long for a golden case).
# What compiling a script gives is checked by the golden scripts (veltrixc_golden.sh).
# Arguments: the bin folder and the source folder.
set -u
BIN=$1
SRC=$2
VELTRIXC="$BIN/veltrixc"
source "$(dirname "$0")/common.bash"

expect_status 0 "$VELTRIXC" --help
grep -q "usage: veltrixc" "$WORK/out" || fail "--help prints no usage"
expect_status 0 "$VELTRIXC" --version
expect_status 2 "$VELTRIXC" --no-such-option x.oss
expect_status 2 "$VELTRIXC"
expect_status 2 "$VELTRIXC" --date 2021-13-01 x.oss
# Dates that no calendar has are refused; a leap day is taken into the header.
printf '\r\n' >"$WORK/empty.oss"
expect_status 2 "$VELTRIXC" --date 2021-02-29 "$WORK/empty.oss"
expect_status 2 "$VELTRIXC" --date 2021-04-31 "$WORK/empty.oss"
expect_status 0 "$VELTRIXC" --date 2024-02-29 -o "$WORK/leap.ocs" "$WORK/empty.oss"
[ "$(od -An -tx1 -j3 -N4 "$WORK/leap.ocs" | tr -d ' \n')" = "20240229" ] || fail "leap day header: $(od -An -tx1 "$WORK/leap.ocs")"
SOURCE_DATE_EPOCH=1636000000 expect_status 0 "$VELTRIXC" -o "$WORK/epoch.ocs" "$WORK/empty.oss"
[ "$(od -An -tx1 -j3 -N4 "$WORK/epoch.ocs" | tr -d ' \n')" = "20211104" ] || fail "SOURCE_DATE_EPOCH header: $(od -An -tx1 "$WORK/epoch.ocs")"
# A SOURCE_DATE_EPOCH beyond any header date fails the build, not a crash.
SOURCE_DATE_EPOCH=99999999999999999999 expect_status 2 "$VELTRIXC" "$WORK/empty.oss"
expect_status 2 "$VELTRIXC" "$WORK/missing.oss"

# The shipped profile set loads without a problem.
expect_status 0 "$VELTRIXC" --check-profiles
[ -s "$WORK/err" ] && fail "--check-profiles reports: $(head -3 "$WORK/err")"

# A broken profile is reported with its file and position, and stops compiling.
mkdir -p "$WORK/badconfig"
printf '<PROFILE>\r\n<COMMAND NAME=42 />\r\n</PROFILE>\r\n' >"$WORK/badconfig/broken.xml"
expect_status 2 "$VELTRIXC" --config "$WORK/badconfig" --check-profiles
grep -q "broken.xml:2:[0-9]*: error: " "$WORK/err" || fail "profile problem not listed as FILE:LINE:COLUMN: $(cat "$WORK/err")"
printf 'x\r\n' >"$WORK/any.oss"
expect_status 2 "$VELTRIXC" --config "$WORK/badconfig" "$WORK/any.oss"

# The profile log lists its messages line for line: a message ending with a line
# break is followed by an empty line.
"$VELTRIXC" --config "$WORK/badconfig" --profile-log --check-profiles 2>"$WORK/log" >/dev/null
grep -A3 '^Problem loading file ' "$WORK/log" | sed -n 2,4p >"$WORK/logtail"
printf '\n1 error(s) loading config file\n \n' | cmp -s - "$WORK/logtail" ||
    fail "profile log lines differ: $(cat -A "$WORK/logtail")"

# More generated constants than the device can hold are reported once per
# further constant, and the constants are generated all the same.
{ printf 'Var a : long;\r\n'; for i in $(seq 100001 101025); do printf 'IF a > %d THEN GOTO :x;\r\n' "$i"; done; printf 'Label x;\r\n'; } >"$WORK/constants.oss"
"$VELTRIXC" "$WORK/constants.oss" >/dev/null 2>"$WORK/err"
[ "$(grep -c 'Too much Constants' "$WORK/err")" -eq 1 ] && grep -qx 'veltrixc:  Too much Constants defined: 4100' "$WORK/err" ||
    fail "constant limit not reported: $(grep -v ': note: \|: warning: ' "$WORK/err" | head -3)"

# Defines whose values hold the next one twice double the line with each
# define: the line that passes the bound is a precompiler error, found at once.
{ for i in $(seq 0 23); do printf '#define D%d D%d+D%d\r\n' "$i" $((i + 1)) $((i + 1)); done; printf 'D0\r\n'; } >"$WORK/defines.oss"
expect_status 1 "$VELTRIXC" -o "$WORK/defines.ocs" "$WORK/defines.oss"
bound='[Error] Line 25: replacing D17 makes the line longer than 1048576 characters'
grep -qxF "$bound" "$WORK/out" || fail "define bound not in the message list: $(head -3 "$WORK/out")"
grep -qxF "$WORK/defines.oss:25: error: $bound" "$WORK/err" || fail "define bound not on stderr: $(head -3 "$WORK/err")"
[ -e "$WORK/defines.ocs" ] && fail "a compiled file was written despite the define bound"

# A message line longer than the pieces standard output and standard error
# are written in comes out whole, on both.
long=$(head -c 70000 /dev/zero | tr '\0' Q)
printf '%s\r\n' "$long" >"$WORK/long.oss"
expect_status 1 "$VELTRIXC" "$WORK/long.oss"
listed="[Error] Pass 1 - Line 1, column 70001: Unknown command \"$long\""
grep -qxF "$listed" "$WORK/out" || fail "long message line not listed whole: $(head -c 100 "$WORK/out")"
grep -qxF "$WORK/long.oss:1:70001: error: ${listed#\[Error\] }" "$WORK/err" ||
    fail "long message line not on stderr whole: $(head -c 100 "$WORK/err")"

# SOURCE_DATE_EPOCH gives the date of --date: the same bytes for every shipped
# example. (The examples' messages, images and maps are golden cases, in
# tests/golden/examples.)
shopt -s nullglob
for example in "$SRC"/Scripts/Examples/*.oss "$SRC"/Scripts/Examples/*.ost; do
    name=$(basename "$example")
    expect_status 0 "$VELTRIXC" --date 2021-11-04 -o "$WORK/$name.ocs" "$example"
    SOURCE_DATE_EPOCH=1636027200 "$VELTRIXC" -o "$WORK/$name.2.ocs" "$example" >/dev/null 2>&1
    cmp -s "$WORK/$name.ocs" "$WORK/$name.2.ocs" || fail "$name: SOURCE_DATE_EPOCH gives other bytes"
done

finish "veltrixc end to end: all passed"
