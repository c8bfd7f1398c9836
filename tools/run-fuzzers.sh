#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a few seconds
# (FUZZ_SECONDS, default 5), starting from its seeds in tests/fuzz/corpus/<target>/.
# The seeds are copied into a scratch folder, so new inputs stay out of the tree;
# a crashing input is kept in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: fuzz targets skipped"
    exit 0
fi
CXX=clang++ cmake -S tests/fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
seconds=${FUZZ_SECONDS:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Input length options of a target. The profile parser and the precompiler get
# room for deep nesting and long chains of includes and defines, without
# libFuzzer's slow growth of the length it tries.
length_options() {
    case "$1" in
    fuzz_profilparser | fuzz_precompiler) echo "-max_len=1048576 -len_control=0" ;;
    *) echo "-max_len=4096" ;;
    esac
}

for fuzzer in build-fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus="$scratch/$name"
    mkdir -p "$corpus"
    if [ -d "tests/fuzz/corpus/$name" ]; then
        cp -R "tests/fuzz/corpus/$name/." "$corpus/"
    fi
    lengths=$(length_options "$name")
    echo "fuzzing $name for ${seconds}s ($lengths, $(find "$corpus" -type f | wc -l) seeds)"
    # shellcheck disable=SC2086 # the options are separate words
    "$fuzzer" "$corpus" -max_total_time="$seconds" $lengths -timeout=10 -print_final_stats=0 \
        -artifact_prefix="build-fuzz/$name-" >/dev/null 2>"build-fuzz/$name.log" ||
        { tail -40 "build-fuzz/$name.log"; exit 1; }
done
