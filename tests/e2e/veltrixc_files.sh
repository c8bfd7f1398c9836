#!/bin/bash
# veltrixc end to end with wrong files: scripts, include and profile files that
# are no text files, outputs that cannot be written or would overwrite the
# script, text encodings, empty profile folders, bad SOURCE_DATE_EPOCH values
# and numbers out of a command's range.
# Arguments: the bin folder and the source folder.
set -u
BIN=$1
SRC=$2
VELTRIXC="$BIN/veltrixc"
source "$(dirname "$0")/common.bash"
expect_err() { grep -qF -- "$1" "$WORK/err" || fail "stderr lacks \"$1\": $(head -5 "$WORK/err")"; }

cd "$WORK" || exit 1
printf 'Var a : long;\r\nMoveLong(a, 5);\r\n' >ok.oss

# Only regular files are read: a device, a pipe without writer and a folder are
# refused at once, a file beyond 64 MiB as well.
mkfifo pipe.oss
expect_status 2 "$VELTRIXC" /dev/zero
expect_err "veltrixc: cannot read /dev/zero: it is not a regular file"
expect_status 2 "$VELTRIXC" pipe.oss
expect_err "veltrixc: cannot read pipe.oss: it is not a regular file"
expect_status 2 "$VELTRIXC" "$WORK"
expect_err "it is a directory"
truncate -s 65M huge.oss
expect_status 2 "$VELTRIXC" huge.oss
expect_err "veltrixc: cannot read huge.oss: it is larger than 64 MiB"
# The same files as include files are named as what they are, not as not found.
mkdir folder.inc
printf '#include "pipe.oss"\r\n#include "folder.inc"\r\n#include <zero>\r\n' >includespipe.oss
expect_status 1 "$VELTRIXC" -I /dev includespipe.oss
expect_err 'Include File "pipe.oss" cannot be read: it is not a regular file (a device, a pipe or a socket)'
expect_err 'Include File "folder.inc" cannot be read: it is not a regular file (a directory)'
expect_err 'Include File <zero> cannot be read: it is not a regular file (a device, a pipe or a socket)'
mkdir pipeconfig
cp "$BIN"/config/*.xml pipeconfig/
mkfifo pipeconfig/waiting.xml
expect_status 2 "$VELTRIXC" --config pipeconfig --check-profiles
expect_err "waiting.xml: error: Cannot read file"

# A profile file saved as UTF-8 with a byte-order mark loads as it is; saved
# as UTF-16 it is refused with its encoding named.
mkdir bomconfig
cp "$BIN"/config/*.xml bomconfig/
{ printf '\xef\xbb\xbf'; cat "$BIN/config/devices.xml"; } >bomconfig/devices.xml
expect_status 0 "$VELTRIXC" --config bomconfig --check-profiles
grep -q "Unknown symbol" "$WORK/err" && fail "a UTF-8 byte-order mark gives unknown symbols: $(head -3 "$WORK/err")"
{ printf '\xff\xfe'; iconv -f CP1252 -t UTF-16LE "$BIN/config/devices.xml"; } >bomconfig/devices.xml
expect_status 2 "$VELTRIXC" --config bomconfig --check-profiles
expect_err "bomconfig/devices.xml: error: Cannot read file \"bomconfig/devices.xml\": it is UTF-16 text (little-endian)"

# A zero byte would cut the script short: it is refused.
printf 'Var a : long;\r\nMoveLong(a, 5);\0\r\nMoveLong(a, 6);\r\n' >zero.oss
expect_status 2 "$VELTRIXC" zero.oss
expect_err "veltrixc: cannot read zero.oss: line 2 holds a zero byte"

# An output that is the script itself, by any name, is refused and the script kept.
cp ok.oss keep.oss
ln -s ok.oss link.ocs
ln ok.oss hard.ocs
for output in ok.oss ./ok.oss "$WORK/ok.oss" link.ocs hard.ocs; do
    expect_status 2 "$VELTRIXC" ok.oss -o "$output"
    expect_err "is the script"
    expect_status 2 "$VELTRIXC" ok.oss --precompiled "$output"
done
cmp -s ok.oss keep.oss || fail "the script was overwritten"

# No output takes the place of any file the run reads: an include file (by its
# name, another spelling or a link), a profile file, the device information
# file, and for --junit also the script and the commands file.
mkdir inputs
cp "$SRC/Scripts/Examples/counter.oss" "$SRC/Scripts/Examples/limits.inc" inputs/
cp -R "$BIN/config" inputs/config
printf 'quit\n' >inputs/session.vdbg
head -c 104 /dev/zero >inputs/device.bin
ln -s limits.inc inputs/limits.link
cp -R inputs inputs.keep
in_inputs() {
    (cd inputs && timeout 60 "$VELTRIXC" --config config "$@") >"$WORK/out" 2>"$WORK/err"
    collect $?
}
while IFS='|' read -r options message; do
    # shellcheck disable=SC2086 # the options are separate words
    in_inputs $options counter.oss
    [ "$STATUS" -eq 2 ] || fail "$options exited $STATUS, expected 2"
    expect_err "veltrixc: $message; it is not overwritten"
    diff -r inputs inputs.keep >/dev/null || fail "$options changed an input: $(diff -rq inputs inputs.keep)"
done <<'EOF_CASES'
-o limits.inc|the output limits.inc is the include file limits.inc
-o ./limits.inc|the output ./limits.inc is the include file limits.inc
--precompiled limits.link|the output limits.link is the include file limits.inc
-o config/devices.xml|the output config/devices.xml is the profile file config/devices.xml
-o config/profile.xml|the output config/profile.xml is the profile file config/profile.xml
--device-info device.bin -o device.bin|the output device.bin is the device information file device.bin
--port simulator --debug --commands session.vdbg --junit counter.oss|the output counter.oss is the script counter.oss
--port simulator --debug --commands session.vdbg --junit session.vdbg|the output session.vdbg is the commands file session.vdbg
--port simulator --debug --commands session.vdbg --junit limits.link|the output limits.link is the include file limits.inc
EOF_CASES
# An output beside the inputs is written as before.
in_inputs -o counter.ocs counter.oss
[ "$STATUS" -eq 0 ] && [ -s inputs/counter.ocs ] || fail "-o beside the inputs: $STATUS $(head -3 "$WORK/err")"
in_inputs --port simulator --debug counter.oss --commands session.vdbg --junit report.xml
[ "$STATUS" -eq 0 ] && [ -s inputs/report.xml ] || fail "--junit beside the inputs: $STATUS $(head -3 "$WORK/err")"

# A write that fails (a file size limit acts as a full disk) is an error, and the
# compiled script that was there stays as it was.
{ printf 'Var a : long;\r\n'; for i in $(seq 1 300); do printf 'MoveLong(a, %d);\r\n' "$i"; done; } >long.oss
"$VELTRIXC" -o old.ocs ok.oss >/dev/null 2>&1
cp old.ocs old.keep
(trap '' XFSZ; ulimit -f 1; exec "$VELTRIXC" -o old.ocs long.oss) >/dev/null 2>"$WORK/err"
[ $? -eq 2 ] || fail "a failed write of -o is not exit status 2"
cmp -s old.ocs old.keep || fail "the old compiled script was destroyed by a failed write"
[ "$(ls | grep -c '^old\.ocs')" -eq 1 ] || fail "a failed write left files behind: $(ls)"
(trap '' XFSZ; ulimit -f 1; exec "$VELTRIXC" --precompiled long.pre long.oss) >/dev/null 2>"$WORK/err"
[ $? -eq 2 ] || fail "a failed write of --precompiled is not exit status 2"
expect_err "veltrixc: cannot write long.pre"
"$VELTRIXC" --map ok.oss >/dev/full 2>"$WORK/err"
[ $? -eq 2 ] || fail "--map to a full device is not exit status 2"
expect_err "veltrixc: cannot write standard output"

# One text, four encodings, one image; letters beyond ASCII in names and strings.
printf 'Var Z\xe4hler : long;\r\nVar s : buffer[4];\r\nMoveLong(Z\xe4hler, 5);\r\nMoveString(s[0], "\xe4\xf6");\r\n' >cp1252.oss
iconv -f CP1252 -t UTF-8 cp1252.oss | { printf '\xef\xbb\xbf'; cat; } >utf8.oss
iconv -f CP1252 -t UTF-16BE cp1252.oss | { printf '\xfe\xff'; cat; } >utf16be.oss
iconv -f CP1252 -t UTF-16LE cp1252.oss | { printf '\xff\xfe'; cat; } >utf16le.oss
expect_status 0 "$VELTRIXC" --date 2021-11-04 -o cp1252.ocs cp1252.oss
grep -q "e4 f6" <(od -An -tx1 cp1252.ocs | tr -s ' \n' ' ') || fail "the string's bytes are not E4 F6"
for encoded in utf8 utf16be utf16le; do
    expect_status 0 "$VELTRIXC" --date 2021-11-04 -o "$encoded.ocs" "$encoded.oss"
    cmp -s cp1252.ocs "$encoded.ocs" || fail "$encoded.oss gives another image than cp1252.oss"
done
# A character that Windows-1252 does not have is refused rather than compiled as something else.
printf '\xef\xbb\xbfVar a : long;\r\n{ \xce\xa9 }\r\n' >omega.oss
expect_status 2 "$VELTRIXC" omega.oss
expect_err "line 2 holds the character U+03A9, which Windows-1252 cannot represent"

# A profile folder without profile files is named; without any profile there is
# no language, which is an error.
mkdir emptyconfig
for config in emptyconfig missingconfig; do
    expect_status 2 "$VELTRIXC" --config "$config" --check-profiles
    expect_err "veltrixc: $config holds no profile file"
    expect_err "veltrixc: the profile set is empty"
    expect_status 2 "$VELTRIXC" --config "$config" -o empty.ocs ok.oss
    [ -e empty.ocs ] && fail "an image was written without a language"
done
expect_status 0 "$VELTRIXC" --config "$BIN/config" --config emptyconfig --check-profiles
expect_err "veltrixc: emptyconfig holds no profile file"

# A SOURCE_DATE_EPOCH that gives no date fails the build (exit status 2) with
# the reason, and nothing is written; --date takes its place.
for epoch in abc -1 0x10 " 5" 253402300800 99999999999999999999; do
    SOURCE_DATE_EPOCH=$epoch expect_status 2 "$VELTRIXC" -o epoch.ocs ok.oss
    expect_err "veltrixc: SOURCE_DATE_EPOCH \"$epoch\" is not a number of seconds up to the year 9999"
    [ -e epoch.ocs ] && fail "an image was written with SOURCE_DATE_EPOCH=$epoch"
done
SOURCE_DATE_EPOCH=abc expect_status 0 "$VELTRIXC" --date 2021-11-04 ok.oss
SOURCE_DATE_EPOCH=253402300799 expect_status 0 "$VELTRIXC" ok.oss
[ -s "$WORK/err" ] && grep -q SOURCE_DATE_EPOCH "$WORK/err" && fail "a valid SOURCE_DATE_EPOCH was reported"

# A long constant beyond 32 bits, or a number too long to convert, is out of range.
while read -r value status; do
    printf 'Var X : long;\r\nMoveLong(X, %s);\r\n' "$value" >long_value.oss
    expect_status "$status" "$VELTRIXC" long_value.oss
done <<'EOF'
4294967296 1
12345678901234567890123 1
-2147483649 1
4294967295 0
0xFFFFFFFF 0
-2147483647 0
0x80000000 0
EOF

# An image beyond the code space: the error names the line that no longer fits,
# in the message list on a line of its own and on standard error at its place.
# MoveLong takes 8 bytes after the 9 of the header: 8,190 of them fit.
{ printf 'Var a : long;\r\n'; for i in $(seq 1 8190); do printf 'MoveLong(a, 5);\r\n'; done; } >overflow.oss
expect_status 0 "$VELTRIXC" overflow.oss
for i in $(seq 1 3000); do printf 'MoveLong(a, 5);\r\n'; done >>overflow.oss
expect_status 1 "$VELTRIXC" overflow.oss
grep -qx "\[Error\] Line 8192: the script's code exceeds the 65,536 bytes the image can address" "$WORK/out" ||
    fail "the overflow error shares its line: $(grep -m1 'exceeds' "$WORK/out")"
expect_err "overflow.oss:8192: error: Line 8192: the script's code exceeds the 65,536 bytes the image can address"

finish "veltrixc with wrong files: all passed"
