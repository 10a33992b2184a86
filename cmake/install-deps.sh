#!/bin/sh
# Installs the Debian packages the build and the tests need, if any is missing.
set -eu

packages="cmake ninja-build g++ make pkg-config
qt6-base-dev libcups2-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
xvfb xauth xdotool x11-utils imagemagick weston qt6-wayland
cups-daemon cups-client poppler-utils
fonts-liberation fonts-dejavu-core locales-all
clang-format clang-tidy cppcheck
desktop-file-utils appstream libxml2-utils librsvg2-bin dpkg-dev file"

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "These Debian packages are missing and there is no sudo: $missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
