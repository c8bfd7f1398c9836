#!/bin/bash
# veltrixc end to end: diagnostics at their place in the script and its include
# files, named the way the script was given, and --source-map.
# Arguments: the bin folder and the source folder.
set -u
BIN=$1
VELTRIXC="$BIN/veltrixc"
source "$(dirname "$0")/common.bash"

# A script in a folder of its own with an include file beside it, a generated
# constant and a define; the include file's third line holds an unknown command.
mkdir -p "$WORK/project/lib"
printf 'ScriptName "Map";\n#define LIMIT 300\nVar w : word;\n#include <parts.inc>\nCopyWord(w, LIMIT);\nStop;\n' >"$WORK/project/main.oss"
printf 'MoveWord(w, 1);\n\n  Bogus w;\n' >"$WORK/project/lib/parts.inc"

# Run from the folder above: the files are named from there.
(cd "$WORK" && "$VELTRIXC" -I project/lib --source-map project/main.oss >"$WORK/out" 2>"$WORK/err")
[ $? -eq 1 ] || fail "an unknown command did not fail the compilation"
grep -qxF 'project/lib/parts.inc:3:8: error: Pass 1 - Line 7, column 6: Unknown command "Bogus"' "$WORK/err" ||
    fail "error in the include file not at its place: $(head -3 "$WORK/err")"
grep -qxF '[Error] Pass 1 - Line 7, column 6: Unknown command "Bogus"' "$WORK/out" ||
    fail "message list changed: $(head -3 "$WORK/out")"
# One line per precompiled line, also when the compilation failed: the
# generated declaration comes from the CopyWord line.
printf '1\tproject/main.oss\t1\n2\tproject/main.oss\t5\n3\tproject/main.oss\t2\n4\tproject/main.oss\t3\n5\tproject/lib/parts.inc\t1\n6\tproject/lib/parts.inc\t2\n7\tproject/lib/parts.inc\t3\n8\tproject/main.oss\t5\n9\tproject/main.oss\t6\n10\tproject/main.oss\t7\n' >"$WORK/want"
grep -P '^\d+\t' "$WORK/out" >"$WORK/map"
cmp -s "$WORK/want" "$WORK/map" || fail "source map differs: $(diff "$WORK/want" "$WORK/map" | head -6)"

# The same script by its full name: the include file by its full name too.
"$VELTRIXC" -I "$WORK/project/lib" "$WORK/project/main.oss" >/dev/null 2>"$WORK/err"
grep -qF "$WORK/project/lib/parts.inc:3:8: error: " "$WORK/err" || fail "full names: $(head -3 "$WORK/err")"

# Without the error: --map is as before, the source map follows it.
printf 'MoveWord(w, 1);\n' >"$WORK/project/lib/parts.inc"
(cd "$WORK/project" && "$VELTRIXC" --date 2021-11-04 -I lib --map main.oss >"$WORK/maponly" 2>/dev/null) || fail "the fixed script did not compile"
(cd "$WORK/project" && "$VELTRIXC" --date 2021-11-04 -I lib --map --source-map main.oss >"$WORK/both" 2>/dev/null)
head -n "$(wc -l <"$WORK/maponly")" "$WORK/both" | cmp -s - "$WORK/maponly" || fail "--source-map changed the output before it"
tail -n 1 "$WORK/both" | grep -qxP '8\tmain.oss\t7' || fail "last source map line: $(tail -n 1 "$WORK/both")"

# A precompiler error names the line of the #include that failed.
printf 'Var a : byte;\n#include "missing.inc"\n' >"$WORK/missing.oss"
"$VELTRIXC" "$WORK/missing.oss" >/dev/null 2>"$WORK/err"
grep -qxF "$WORK/missing.oss:2: error: [Error] Include File \"missing.inc\" not found" "$WORK/err" ||
    fail "missing include: $(head -3 "$WORK/err")"

finish "veltrixc source map end to end: all passed"
