#!/usr/bin/env bash
# Checks that the man pages keep step with the programs: every option that
# `PROGRAM --help` prints is named in man1/PROGRAM.1.gz, and the IDE (which has
# no --help) has its page. One line per missing option; non-zero when any is.
# Usage: check-manpages.sh BIN_DIR MAN1_DIR [PROGRAM...]
#   default programs: veltrixc veltrix-sim veltrix-dap veltrix-lsp, and veltrix when BIN_DIR holds it.
set -uo pipefail
bin=${1:?bin folder}
man1=${2:?man1 folder}
shift 2
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    programs=(veltrixc veltrix-sim veltrix-dap veltrix-lsp)
    [ -x "$bin/veltrix" ] && programs+=(veltrix)
fi

# The options a text names: a "-" or "--" word that does not continue another
# word (so "upload-checksum" and "YYYY-MM-DD" name none).
options_of() {
    grep -oE -- '(^|[^A-Za-z0-9_-])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u
}
# The man page as plain text: roff's "\-" is a hyphen, font changes go.
man_text() {
    zcat "$1" | sed -e 's/\\-/-/g' -e 's/\\f\[[A-Z]*\]//g' -e 's/\\f[BIRP]//g'
}

problems=0
for program in "${programs[@]}"; do
    page=$man1/$program.1.gz
    if [ ! -s "$page" ]; then
        echo "$program: no man page $page"
        problems=$((problems + 1))
        continue
    fi
    [ "$program" = veltrix ] && continue   # the IDE takes a file and /A, no options
    help=$("$bin/$program" --help) || { echo "$program --help failed"; problems=$((problems + 1)); continue; }
    text=$(man_text "$page")
    while read -r option; do
        [ -n "$option" ] || continue
        if ! grep -qE -- "(^|[^A-Za-z0-9_-])${option}([^A-Za-z0-9_-]|\$)" <<<"$text"; then
            echo "$program: $option of --help is missing from $page"
            problems=$((problems + 1))
        fi
    done < <(options_of <<<"$help")
done
[ "$problems" -eq 0 ]
