#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (clang and its
# runtime libraries for the fuzz targets, python3 for the scripted gateways of
# the end-to-end tests; nlohmann-json3-dev for the language server's JSON and
# neovim as the real client of its end-to-end test; pandoc for the man pages; dpkg-dev, lintian,
# appstream and desktop-file-utils to build and check the Debian package), only
# those that are missing.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libqscintilla2-qt6-dev libgl-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          clang libclang-rt-dev python3 nlohmann-json3-dev neovim
          pandoc dpkg-dev lintian appstream desktop-file-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
