#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing for what is asked:
#   install-deps.sh core   building and testing the rate core alone (make test PRESET=core)
#   install-deps.sh run    building and running the program (make run)
#   install-deps.sh all    both, and everything the other tests, benchmarks and lint use
#   install-deps.sh package  building the Debian package (make package): run's set and dpkg-dev
#   install-deps.sh fresh  making a fresh Debian root to test in (make test-fresh)
#   install-deps.sh windows  building for Windows and testing under Wine (make windows)
set -eu

build_packages="cmake ninja-build g++ make"
core_packages="$build_packages libgtest-dev libgmock-dev googletest locales-all"
run_packages="$build_packages pkg-config qt6-base-dev qt6-wayland libcups2-dev libfontconfig-dev fonts-liberation"
# cups-daemon and dbus-daemon: the tests start private instances of their own.
test_packages="libbenchmark-dev libxcb-damage0-dev libxcb-xtest0-dev
xvfb xauth xdotool x11-utils imagemagick openbox weston
cups-daemon cups-client poppler-utils qpdf python3
dbus-daemon dbus-bin at-spi2-core python3-pyatspi orca
fonts-dejavu-core fonts-ipafont-gothic fonts-noto-core fontconfig
qt6-gtk-platformtheme qt6ct adwaita-qt6
kwin-x11 kwin-wayland mutter speech-dispatcher
clang-format clang-tidy cppcheck
desktop-file-utils appstream libxml2-utils librsvg2-bin dpkg-dev file lintian
strace valgrind"

# Qt and GoogleTest for Windows are built from Debian's sources (dpkg-dev unpacks
# them) with the machine's Qt host tools; the tests run under wine64 on Xvfb
# and print to a private CUPS scheduler. Wine takes the Windows locale from the
# C library's: without locales-all every LANG would be en-US there.
# Ghostscript and pdftotext read the printed page back from the PostScript
# that Wine sends.
windows_packages="$build_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
dpkg-dev xz-utils perl qt6-base-dev qt6-base-dev-tools libgtest-dev locales-all
wine64 xvfb xauth xdotool x11-utils nsis zip cups-daemon cups-client fonts-liberation
ghostscript poppler-utils python3"

# Qt 6's Breeze style and KDE's platform theme came with Debian 13; Debian 12's
# packages of those names hold the Qt 5 ones only.
. /etc/os-release
[ "${VERSION_ID:-}" = 12 ] || test_packages="$test_packages kde-style-breeze plasma-integration"

case ${1:-all} in
core) packages=$core_packages ;;
run) packages=$run_packages ;;
all) packages="$core_packages $run_packages $test_packages" ;;
# dpkg-shlibdeps finds the library dependencies; CPack reads each file's type with file.
package) packages="$run_packages dpkg-dev file" ;;
fresh) packages="debootstrap git" ;;
windows) packages=$windows_packages ;;
*) echo "usage: install-deps.sh [core|run|all|package|fresh|windows]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    case " $missing " in *" $p "*) continue ;; esac
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "Missing Debian packages and no sudo to install them; as root: apt-get install$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
