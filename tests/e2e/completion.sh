#!/bin/bash
# The bash completions: options, --port's ports, --fault's faults, and files by
# their extension (.oss to compile, .ocs to write, .oss/.ost for the IDE).
# Arguments: the bin folder and the source folder.
set -u
SRC=$2
source "$SRC/tests/e2e/common.bash"
shopt -s extglob
source "$SRC/packaging/completions/veltrix.bash"
cd "$WORK" || exit 1
touch a.oss b.ocs c.txt d.ost
mkdir sub

# complete EXPECTED WORD...: the completion of the last word of the command line.
complete_case() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | sed -E 's/.*-F ([^ ]+).*/\1/')
    "$function"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    [ "$got" = "$expected " ] || fail "$* completes to \"$got\", expected \"$expected \""
}

complete_case "--port" veltrixc --po
complete_case "simulator" veltrixc --port s
complete_case "offline" veltrixc --port o
complete_case "a.oss sub" veltrixc ""
complete_case "b.ocs sub" veltrixc -o ""
complete_case "sub" veltrixc --config ""
complete_case "--include --info" veltrixc --in
complete_case "upload-checksum" veltrix-sim --fault u
complete_case "--max-code --max-data" veltrix-sim --max
complete_case "/A a.oss d.ost sub" veltrix ""
# The serial devices of the machine are offered for --port too.
for device in /dev/ttyS0 /dev/ttyUSB0 /dev/ttyACM0; do
    if [ -e "$device" ]; then
        complete_case "$device" veltrixc --port "$device"
        break
    fi
done
finish
