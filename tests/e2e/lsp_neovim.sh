#!/bin/bash
# veltrix-lsp with a real client: Neovim, headless, opens a script whose
# include file holds an unknown command and gets the compiler's diagnostics
# on the include file and on the script's #include line; hover, definition
# and completion find a variable of another include file.
# Arguments: the bin folder and the source folder.
set -u
BIN=$1
SRC=$2
source "$(dirname "$0")/common.bash"

if ! command -v nvim >/dev/null; then
    fail "nvim is not installed (tools/install-deps.sh installs it)"
    finish "veltrix-lsp with Neovim: all passed"
fi
mkdir -p "$WORK/lib"
printf 'ScriptName "Map";\n#define LIMIT 300\nVar w : word;\n#include <parts.inc>\nCopyWord(w, LIMIT);\nStop;\n#include "defs.inc"\nMoveWord(count, 1);\n' >"$WORK/main.oss"
printf 'Var count : byte;\n' >"$WORK/defs.inc"
printf 'MoveWord(w, 1);\n\n  Bogus w;\n' >"$WORK/lib/parts.inc"

# Neovim's own files (its LSP log too) stay in the scratch folder.
export WORK VELTRIX_LSP="$BIN/veltrix-lsp"
export XDG_CONFIG_HOME=$WORK/xdg/config XDG_DATA_HOME=$WORK/xdg/data XDG_STATE_HOME=$WORK/xdg/state \
    XDG_CACHE_HOME=$WORK/xdg/cache
timeout 60 nvim --headless -n -i NONE -u "$SRC/tests/e2e/lsp/init.lua" >"$WORK/out" 2>"$WORK/err" </dev/null
STATUS=$?
[ $STATUS -eq 0 ] || fail "nvim ended with status $STATUS: $(cat "$WORK/diagnostics.txt" "$WORK/err" 2>/dev/null | head -5)"
for want in \
    'parts.inc:3:8: 1: Pass 1 - Line 7, column 6: Unknown command "Bogus"' \
    'main.oss:4:1: 1: Pass 1 - Line 7, column 6: Unknown command "Bogus"' \
    'hover: ```veltrix Var count : byte ``` 1 byte  defs.inc:1' \
    'definition: defs.inc:1:5' \
    'completion: count = count' \
    'completion: CopyWord = CopyWord ( ${1:_dest} , ${2:_src} ) ; '; do
    grep -qxF "$want" "$WORK/diagnostics.txt" 2>/dev/null ||
        fail "answer missing: $want; got: $(cat "$WORK/diagnostics.txt" 2>/dev/null)"
done
finish "veltrix-lsp with Neovim: all passed"
