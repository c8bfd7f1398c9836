#!/bin/bash
# The golden scripts of tests/golden through veltrixc: golden_tests runs veltrixc
# on each case in the case's folder and compares standard output (message list
# and --map), standard error, the exit status and the .ocs with its expectations.
# Arguments: the bin folder and the source folder.
BIN=$1
exec "$BIN/golden_tests" --veltrixc "$BIN/veltrixc" --gtest_filter='GoldenVeltrixc.*' --gtest_brief=1
