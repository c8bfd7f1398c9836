#!/bin/bash
# veltrixc finds its data folder by the rule every program follows: beside it in
# a build tree, share/veltrix below the prefix it is installed in,
# VELTRIX_DATA_DIR over both, --config over all for the profiles; --version
# names the folder. An installed veltrixc compiles as the build tree's does.
# Arguments: the bin folder and the source folder.
set -u
BIN=$1
VELTRIXC="$BIN/veltrixc"
source "$(dirname "$0")/common.bash"
cd "$WORK" || exit 1
unset VELTRIX_DATA_DIR
printf 'Var a : long;\r\nMoveLong(a, 5);\r\n' >ok.oss

# The build tree: config/ beside the program.
capture "$VELTRIXC" --version
expect "build tree" 0 "data folder: $BIN/"
expect_status 0 "$VELTRIXC" ok.oss --date 2026-01-02 -o built.ocs

# Installed below a prefix, as cmake --install lays it out.
mkdir -p prefix/bin prefix/share/veltrix
cp "$VELTRIXC" prefix/bin/
cp -r "$BIN/config" prefix/share/veltrix/
capture prefix/bin/veltrixc --version
expect "installed" 0 "data folder: $WORK/prefix/share/veltrix/"
expect_status 0 prefix/bin/veltrixc ok.oss --date 2026-01-02 -o installed.ocs
cmp -s built.ocs installed.ocs || fail "the installed veltrixc compiled another image"

# VELTRIX_DATA_DIR wins over both; --config still chooses the profiles.
mkdir -p data/config
VELTRIX_DATA_DIR=$WORK/data capture prefix/bin/veltrixc --version
expect "environment" 0 "data folder: $WORK/data/"
VELTRIX_DATA_DIR=$WORK/data capture prefix/bin/veltrixc ok.oss
expect "environment without profiles" 2 "veltrixc: $WORK/data/config/ holds no profile file"
VELTRIX_DATA_DIR=$WORK/data expect_status 0 prefix/bin/veltrixc --config "$BIN/config" ok.oss
finish
