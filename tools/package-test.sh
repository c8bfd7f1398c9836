#!/usr/bin/env bash
# Builds the Debian package from a Release build of the programs alone (its own
# folder, build-pkg), checks it (lintian, desktop-file-validate, appstreamcli,
# the man pages against --help), unpacks it with dpkg-deb -x into a scratch
# root, never into the machine, and runs the programs from that root with no
# build tree around: veltrixc compiles the installed counter example to the
# image a build tree's veltrixc makes, veltrix-sim serves a download, the IDE
# starts offscreen and writes nothing below the root.
# Usage: tools/package-test.sh [REFERENCE_BIN_DIR]   (default: build-pkg/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${VELTRIX_PACKAGE_BUILD:-build-pkg}
REFERENCE=${1:-$BUILD/bin}

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# Debian's hardening flags (without -g: the package's programs are stripped).
cxxflags=$(dpkg-buildflags --get CXXFLAGS; dpkg-buildflags --get CPPFLAGS)
cxxflags=$(tr ' ' '\n' <<<"$cxxflags" | grep -v -e '^-g$' -e '^-ffile-prefix-map=' | tr '\n' ' ')
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELTRIX_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
REFERENCE=$(realpath "$REFERENCE")
rm -f "$BUILD"/veltrix_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB=$(realpath "$BUILD"/veltrix_*.deb)
echo "package: $DEB"

SCRATCH=$(mktemp -d)
SIM_PID=
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
ROOT=$SCRATCH/root
dpkg-deb -x "$DEB" "$ROOT"
USR=$ROOT/usr
DATA=$USR/share/veltrix

# The control fields: the project's version, section devel, the libraries'
# packages as dpkg-shlibdeps found them.
version=$(sed -nE 's/^project\(Veltrix VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb -f "$DEB" Package)" = veltrix ] || fail "package name $(dpkg-deb -f "$DEB" Package)"
[ "$(dpkg-deb -f "$DEB" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$DEB" Version), expected $version"
[ "$(dpkg-deb -f "$DEB" Section)" = devel ] || fail "section $(dpkg-deb -f "$DEB" Section)"
depends=$(dpkg-deb -f "$DEB" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6serialport6 libqscintilla2-qt6; do
    # The library packages' names may carry their ABI (libqscintilla2-qt6-15).
    grep -qxE -e "$(sed 's/[+.]/\\&/g' <<<"$library")(-[0-9]+)?" <<<"$names" || fail "Depends lacks $library: $depends"
done

# The files' own checks: errors fail the test, warnings are shown.
lintian --fail-on error "$DEB" || fail "lintian reports errors"
desktop-file-validate "$USR/share/applications/veltrix.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$USR"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
    ls "$USR/share/icons/hicolor/$size/apps/veltrix."* >/dev/null 2>&1 || fail "no $size icon"
done
[ -s "$USR/share/mime/packages/veltrix.xml" ] || fail "no MIME type"
for program in veltrix veltrixc veltrix-sim; do
    [ -s "$USR/share/bash-completion/completions/$program" ] || fail "no bash completion for $program"
done
bash tools/check-manpages.sh "$USR/bin" "$USR/share/man/man1" || fail "the man pages miss options of --help"

# From here on nothing of a build tree: an empty working folder, a home and
# XDG folders of their own, no VELTRIX_DATA_DIR.
cd "$SCRATCH"
mkdir work home
cd work
unset VELTRIX_DATA_DIR
export HOME=$SCRATCH/home XDG_CONFIG_HOME=$SCRATCH/home/config XDG_DATA_HOME=$SCRATCH/home/data
export XDG_CACHE_HOME=$SCRATCH/home/cache XDG_STATE_HOME=$SCRATCH/home/state
snapshot() { (cd "$ROOT" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

grep -qxF "data folder: $DATA/" <("$USR/bin/veltrixc" --version) ||
    fail "veltrixc --version does not name $DATA/: $("$USR/bin/veltrixc" --version)"

# The installed compiler with the installed profiles, against a build tree's.
example=$DATA/Scripts/Examples/counter.oss
"$USR/bin/veltrixc" "$example" --date 2026-01-02 -o installed.ocs >installed.out 2>&1 ||
    fail "the installed veltrixc did not compile $example: $(cat installed.out)"
"$REFERENCE/veltrixc" --config "$REFERENCE/config" "$example" --date 2026-01-02 -o built.ocs >built.out 2>&1 ||
    fail "$REFERENCE/veltrixc did not compile $example: $(cat built.out)"
cmp -s installed.ocs built.ocs || fail "the installed veltrixc's image differs from $REFERENCE/veltrixc's"

# The installed gateway takes a download from the installed compiler.
"$USR/bin/veltrix-sim" --link "$SCRATCH/gateway" >sim.out 2>sim.err &
SIM_PID=$!
for _ in $(seq 50); do [ -L "$SCRATCH/gateway" ] && break; sleep 0.1; done
timeout 60 "$USR/bin/veltrixc" --port "$SCRATCH/gateway" --download "$example" >download.out 2>&1 ||
    fail "download to the installed veltrix-sim: $(cat download.out)"
kill "$SIM_PID" && wait "$SIM_PID" 2>/dev/null
SIM_PID=

# The IDE starts offscreen and quits once started: its settings name the help
# and the scripts of the data folder, the parameter help page (made from the
# profiles with the language file's texts) lies in the user's data folder.
QT_QPA_PLATFORM=offscreen VELTRIX_QUIT_AFTER_START=1 timeout 120 "$USR/bin/veltrix" >ide.out 2>&1 ||
    fail "the IDE did not start and quit: $(cat ide.out)"
settings=$(find "$XDG_CONFIG_HOME" -type f -name '*.conf' 2>/dev/null || true)
[ -n "$settings" ] || fail "the IDE stored no settings below $XDG_CONFIG_HOME"
for line in "HelpfilePathname=$DATA/help/index.html" "ScriptsDir=$DATA/Scripts/" \
            "StartupFile=$DATA/Scripts/welcome.ost" "Files%280%29=$DATA/config/"; do
    grep -qxF "$line" $settings || fail "the IDE's settings lack \"$line\""
done
[ -s "$DATA/help/index.html" ] || fail "no $DATA/help/index.html"
# The page's head comes from the language file, its rows from the profiles.
helppage=$(find "$XDG_DATA_HOME" -name '*.html' 2>/dev/null | head -1 || true)
[ -n "$helppage" ] && grep -qF "<title>Script command parameters</title>" "$helppage" &&
    grep -qF ">StartMode<" "$helppage" || fail "no parameter help page from the profiles below $XDG_DATA_HOME"

after=$(snapshot)
[ "$before" = "$after" ] || fail "written below the root: $(diff <(echo "$before") <(echo "$after") | head -5)"

[ "$FAILS" -eq 0 ] || exit 1
echo "package test: PASS"
