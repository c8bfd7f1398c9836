#!/bin/bash
# The man pages built beside bin/ name every option of the programs' --help;
# an option added to --help alone is caught.
# Usage: manpages.sh BIN_DIR SOURCE_DIR
set -u
BIN=${1:?bin folder}
SRC=${2:?source folder}
source "$SRC/tests/e2e/common.bash"
MAN1=$BIN/../man

capture bash "$SRC/tools/check-manpages.sh" "$BIN" "$MAN1"
[ "$STATUS" -eq 0 ] || fail "the man pages miss options: $OUT"

# A veltrixc whose --help grew an option the page does not know.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/veltrixc" <<SCRIPT
#!/bin/sh
"$BIN/veltrixc" --help
echo "  --no-such-option    new"
SCRIPT
chmod +x "$WORK/bin/veltrixc"
capture bash "$SRC/tools/check-manpages.sh" "$WORK/bin" "$MAN1" veltrixc
expect "an option missing from the page" 1 "veltrixc: --no-such-option of --help is missing from $MAN1/veltrixc.1.gz"
finish
