#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test, then the thread test under
# ThreadSanitizer and the fuzzers briefly, and builds and tries the Debian
# package; the benchmark programs are built too, so they keep compiling;
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
# Where the machine has a compiler cache, paths below this folder are hashed
# relative to it, so builds of other clones reuse what was compiled before.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELTRIX_SANITIZE=ON -DVELTRIX_BUILD_TESTS=ON -DVELTRIX_BUILD_BENCH=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
(cd build-test && ctest --output-on-failure -j"$(nproc)" --timeout 300)
# The Debian package from a Release build of the programs alone (build-pkg),
# checked, unpacked into a scratch root and run from there.
./tools/package-test.sh build-test/bin
# Two language contexts compiling on two threads, under ThreadSanitizer.
cmake -S tests/tsan -B build-tsan >/dev/null
cmake --build build-tsan -j"$(nproc)"
(cd build-tsan && ctest --output-on-failure --timeout 300)
./tools/run-fuzzers.sh
