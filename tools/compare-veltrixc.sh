#!/usr/bin/env bash
# Compiles the same scripts with two veltrixc programs and compares everything
# they give: standard output (message list, --map, --source-map), standard
# error, the exit status, the .ocs and the --precompiled text.
#
#   tools/compare-veltrixc.sh [--base COMMIT | --old PATH] [--new PATH]
#                             [--scriptgen PATH] [--sizes "N N ..."] [--keep]
#
# --base COMMIT  the previous veltrixc is built from that commit: a worktree of
#                it in /tmp/veltrixc-base-HASH and a Release build there (kept
#                and reused by later runs). Default: the branch point from main.
# --old PATH     take this veltrixc as the previous one instead.
# --new PATH     the new veltrixc (default build/bin/veltrixc of this tree).
# --scriptgen P  the script generator (default: the base build's).
# --sizes "..."  line counts of the generated scripts (default "100 1000 17000";
#                17000 lines with 44 in a hundred comment lines is the full image).
#
# The scripts: Scripts/Examples/*.oss, every tests/golden case (with the shipped
# profile set and the option sets below; a case's args: and device: lines are
# not used) and the generated scripts. Each runs in its own folder, so file
# names in diagnostics are the same for both programs. Exit status 0 when
# nothing differs, 1 when something does (each difference is listed), 2 for
# bad usage or a failed build.
set -u -o pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
base=""
old=""
new="$root/build/bin/veltrixc"
scriptgen=""
sizes="100 1000 17000"
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --base) base=$2; shift 2 ;;
        --old) old=$2; shift 2 ;;
        --new) new=$2; shift 2 ;;
        --scriptgen) scriptgen=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done

if [ ! -x "$new" ]; then
    echo "compare-veltrixc: no new veltrixc at $new" >&2
    exit 2
fi

# The previous veltrixc, built from the base commit unless given.
if [ -z "$old" ] || { [ -z "$scriptgen" ] && [ -n "$sizes" ]; }; then
    if [ -z "$base" ]; then
        base=$(git -C "$root" merge-base HEAD main 2>/dev/null || git -C "$root" rev-parse HEAD)
    fi
    hash=$(git -C "$root" rev-parse --verify "$base^{commit}") || exit 2
    basetree=/tmp/veltrixc-base-${hash:0:12}
    if [ ! -d "$basetree" ]; then
        git -C "$root" worktree add --detach "$basetree" "$hash" >&2 || exit 2
    fi
    if [ ! -x "$basetree/build-rel/bin/veltrixc" ] || [ ! -x "$basetree/build-rel/bin/veltrix-scriptgen" ]; then
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/tmp}
        cmake -S "$basetree" -B "$basetree/build-rel" -DCMAKE_BUILD_TYPE=Release -DVELTRIX_BUILD_APP=OFF \
            -DVELTRIX_BUILD_TESTS=OFF -DVELTRIX_BUILD_BENCH=ON >&2 || exit 2
        cmake --build "$basetree/build-rel" --target veltrixc veltrix-scriptgen -j2 >&2 || exit 2
    fi
    [ -n "$old" ] || old=$basetree/build-rel/bin/veltrixc
    [ -n "$scriptgen" ] || scriptgen=$basetree/build-rel/bin/veltrix-scriptgen
fi

absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
old=$(absolute "$old")
new=$(absolute "$new")
[ -z "$scriptgen" ] || scriptgen=$(absolute "$scriptgen")
work=$(mktemp -d /tmp/compare-veltrixc.XXXXXX)
if [ $keep -eq 0 ]; then
    trap 'rm -rf "$work"' EXIT
fi
echo "old: $old" >&2
echo "new: $new" >&2

# The scripts, each copied into a folder of its own with what it includes.
scripts=()
for file in "$root"/Scripts/Examples/*.oss; do
    scripts+=("$file")
done
while IFS= read -r file; do
    scripts+=("$file")
done < <(find "$root/tests/golden" -name '*.oss' | sort)
if [ -n "$sizes" ]; then
    mkdir -p "$work/generated"
    for lines in $sizes; do
        comments=0
        [ "$lines" -ge 17000 ] && comments=44
        "$scriptgen" --lines "$lines" --comments "$comments" -o "$work/generated/gen$lines.oss" || exit 2
        scripts+=("$work/generated/gen$lines.oss")
    done
fi

optionsets=(
    ""
    "--map --source-map --precompiled"
    "--no-precompile --map --source-map --precompiled"
    "--no-auto-types --map --precompiled"
    "--no-notes --no-warnings --map --source-map"
)

# run PROGRAM SCRIPT OPTIONS OUTDIR: one compile; what it gave goes to OUTDIR.
run()
{
    local program=$1 script=$2 options=$3 out=$4 args=()
    mkdir -p "$out"
    for option in $options; do
        if [ "$option" = "--precompiled" ]; then
            args+=(--precompiled "$work/run.pre")
        else
            args+=("$option")
        fi
    done
    rm -f "$work/run.ocs" "$work/run.pre"
    (cd "$(dirname "$script")" &&
        "$program" --config "$root/config" --date 2021-11-04 "${args[@]}" -o "$work/run.ocs" \
            "$(basename "$script")" >"$out/stdout" 2>"$out/stderr")
    echo $? >"$out/status"
    [ -f "$work/run.ocs" ] && mv "$work/run.ocs" "$out/ocs"
    [ -f "$work/run.pre" ] && mv "$work/run.pre" "$out/precompiled"
    return 0
}

differences=0
runs=0
for script in "${scripts[@]}"; do
    name=${script#"$root"/}
    name=${name#"$work"/}
    for index in "${!optionsets[@]}"; do
        options=${optionsets[$index]}
        case_dir="$work/cases/${name//\//_}.$index"
        run "$old" "$script" "$options" "$case_dir/old"
        run "$new" "$script" "$options" "$case_dir/new"
        runs=$((runs + 1))
        if ! diff -r "$case_dir/old" "$case_dir/new" >"$case_dir/diff" 2>&1; then
            differences=$((differences + 1))
            echo "DIFFERENT: $name [${options:-no options}]"
            head -20 "$case_dir/diff" | sed 's/^/    /'
        fi
    done
done

echo "compare-veltrixc: $runs compiles of ${#scripts[@]} scripts, $differences different"
[ $keep -eq 1 ] && echo "compare-veltrixc: outputs kept in $work"
[ $differences -eq 0 ]
