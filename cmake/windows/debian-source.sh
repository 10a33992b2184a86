#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# debian-source.sh PACKAGE VERSION DEST
# Unpacks Debian's source of PACKAGE at VERSION into DEST/PACKAGE-VERSION,
# from the mirror this machine's apt uses, with a deb-src list and apt state
# of its own: the machine's apt configuration and lists stay as they were.
set -eu
package=$1 version=$2 dest=$3

. /etc/os-release
suite=${VERSION_CODENAME:?no release codename in /etc/os-release}
# The mirror of the machine's first Debian line, deb822 or one-line form.
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -e 's/^URIs:[[:space:]]*\([^[:space:]]*debian\)[[:space:]]*$/\1/p' \
        -e 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*debian\)[[:space:]].*/\2/p' | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}

target="$dest/$package-$version"
[ -d "$target" ] && exit 0
mkdir -p "$dest"
work=$(mktemp -d "$dest/.apt.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/get"
echo "deb-src $mirror $suite main" >"$work/sources.list"
# apt would drop to its own user for downloads, which cannot reach a
# private temporary folder.
apt_opts="-o APT::Sandbox::User=$(id -un) -o Dir::Etc::SourceList=$work/sources.list -o Dir::Etc::SourceParts=$work/parts
 -o Dir::State::Lists=$work/lists -o Dir::Cache=$work/cache -o Dir::State::status=/var/lib/dpkg/status
 -o Debug::NoLocking=1 -o APT::Get::Only-Source=1"
# shellcheck disable=SC2086
apt-get -q $apt_opts update >&2
# shellcheck disable=SC2086
(cd "$work/get" && apt-get -q $apt_opts source --download-only "$package=$version" >&2)
dsc=$(ls "$work/get"/*.dsc)
dpkg-source --no-check -x "$dsc" "$work/tree" >&2
mv "$work/tree" "$target"
