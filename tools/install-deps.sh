#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (clang and its
# runtime libraries for the fuzz targets, nlohmann-json for the debug adapter
# and the language server, nodejs (and npm) for the adapter's end-to-end test,
# neovim as the language server's real client, python3 for the scripted gateways
# of the end-to-end tests; pandoc for the man pages; dpkg-dev, lintian,
# appstream and desktop-file-utils to build and check the Debian package), only
# those that are missing.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libqscintilla2-qt6-dev libgl-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          clang libclang-rt-dev python3
          nlohmann-json3-dev nodejs neovim
          pandoc dpkg-dev lintian appstream desktop-file-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The debug adapter's end-to-end test installs its client with npm.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
