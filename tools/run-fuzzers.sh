#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: fuzz targets skipped"
    exit 0
fi
CXX=clang++ cmake -S tests/fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
seconds=${FUZZ_SECONDS:-5}
for fuzzer in build-fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    echo "fuzzing $(basename "$fuzzer") for ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=0 >/dev/null 2>build-fuzz/$(basename "$fuzzer").log \
        || { tail -40 build-fuzz/$(basename "$fuzzer").log; exit 1; }
done
