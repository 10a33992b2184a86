#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs a make target of this tree on a fresh Debian root, as a new machine would:
#   cmake/test-fresh.sh SUITE [TARGET...]     (SUITE: bookworm, trixie, testing or sid; TARGET: test)
# debootstrap --variant=minbase plus git, make and ca-certificates into a temporary
# folder, the mirror taken from this machine's apt sources; the tree's committed state
# with its uncommitted changes to tracked files is cloned in; the targets run as root
# with no display. Services never start inside (policy-rc.d), the mounts live in a
# mount namespace of their own and end with it, and the root is removed after.
# Needs root, debootstrap and the package registry.
set -euo pipefail
cd "$(dirname "$0")/.."

suite=${1:?usage: test-fresh.sh SUITE [TARGET...]}
shift
[ $# -gt 0 ] || set -- test

fail() { printf 'test-fresh: %s\n' "$*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || fail "needs debootstrap (apt-get install debootstrap)"
command -v unshare >/dev/null || fail "needs unshare (util-linux)"

# The first Debian mirror this machine's apt uses, deb822 or one-line form.
mirror() {
    local uri
    uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v -- '-security' | head -n 1 || true)
    [ -n "$uri" ] || uri=$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -v -- '-security' | head -n 1 || true)
    echo "${uri:-http://deb.debian.org/debian}"
}
mirror=$(mirror)
security=${mirror%/debian}/debian-security

# A commit of the working tree as it is now, so that uncommitted edits are tested too.
rev=$(git stash create 2>/dev/null || true)
rev=${rev:-$(git rev-parse HEAD)}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/quillmoor-fresh-$suite.XXXXXX")
root=$work/root
cleanup() {
    # The mounts were in the namespace that has ended; never follow one that is left.
    if grep -qE " $root(/| )" /proc/mounts; then
        echo "test-fresh: mounts under $root are still there; not removing $work" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "test-fresh: debootstrap $suite from $mirror into $root"
debootstrap --variant=minbase --include=git,make,ca-certificates "$suite" "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    fail "could not make a $suite root from $mirror (is the package registry reachable?)"
}

case $suite in
testing | forky | sid | unstable)
    # Suites that move have no -updates, and sid no security suite either.
    echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
    case $suite in testing | forky) echo "deb $security $suite-security main" >>"$root/etc/apt/sources.list" ;; esac
    # A mirror may serve these suites' Release files past their Valid-Until date
    # (one that syncs them late); their signatures are still checked.
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99quillmoor-moving-suite"
    ;;
*)
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
    ;;
esac
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

git clone -q --no-hardlinks . "$root/src"
git -C "$root/src" fetch -q "$PWD" "$rev"
git -C "$root/src" checkout -q --detach FETCH_HEAD

echo "test-fresh: make $* in the $suite root"
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation private bash -euc '
    root=$1; shift
    # The root a mount of its own, so that a test-fresh run inside it can unshare too.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    mount -t tmpfs tmpfs "$root/run"
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        make -C /src "$@"
' bash "$root" "$@"
echo "test-fresh: make $* passed on a fresh $suite root"
