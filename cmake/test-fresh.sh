#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs make commands of this tree on a fresh Debian root, as a new machine would:
#   cmake/test-fresh.sh [--user NAME] [--installed DIR] SUITE [MAKE_ARGS...]
# SUITE is bookworm, trixie, testing or sid. Each MAKE_ARGS is one make command's
# arguments in one word ('test PRESET=asan'); they run in order in the same root,
# and the first that fails ends the run. Without any: test.
#   --user NAME      run them as NAME, a user made in the root, with a user's PATH
#                    and environment, who owns the source and may run apt-get
#                    alone through sudo (what `make deps` runs); without it, as root
#   --installed DIR  after the Nth command, DIR/N.txt lists the root's installed packages
# debootstrap --variant=minbase plus git, make and ca-certificates (and sudo for a
# user) into a temporary folder, the mirror taken from this machine's apt sources;
# the tree's committed state with its uncommitted changes to tracked files is cloned
# in; no display. Services never start inside (policy-rc.d), the mounts live in a
# mount namespace of their own and end with it, and the root is removed after.
# Needs root, debootstrap and the package registry.
set -euo pipefail
cd "$(dirname "$0")/.."

usage='usage: test-fresh.sh [--user NAME] [--installed DIR] SUITE [MAKE_ARGS...]'
user="" installed=""
while [ $# -gt 0 ]; do
    case $1 in
    --user) user=${2:?$usage}; shift 2 ;;
    --installed) installed=${2:?$usage}; shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
    esac
done
suite=${1:?$usage}
shift
[ $# -gt 0 ] || set -- test
case $user in
*[!a-z0-9-]* | [!a-z]*) echo "test-fresh: '$user' is not a plain user name" >&2; exit 2 ;;
esac
if [ -n "$installed" ]; then
    mkdir -p "$installed"
    installed=$(cd "$installed" && pwd)
fi

fail() { printf 'test-fresh: %s\n' "$*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || fail "needs debootstrap (apt-get install debootstrap)"
command -v unshare >/dev/null || fail "needs unshare (util-linux)"
[ -r /proc/self/mountinfo ] || fail "needs /proc mounted (to see its mounts and end them)"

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
propagation=private
cleanup() {
    # In a plain chroot the root's bind onto itself reached this namespace too.
    if [ "$propagation" = unchanged ] && grep -qF " $root " /proc/self/mounts; then
        umount "$root" || true
    fi
    # The other mounts were in the namespace that has ended; never follow one that is left.
    if grep -qE " $root(/| )" /proc/mounts; then
        echo "test-fresh: mounts under $root are still there; not removing $work" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "test-fresh: debootstrap $suite from $mirror into $root"
include=git,make,ca-certificates
[ -z "$user" ] || include=$include,sudo
debootstrap --variant=minbase --include="$include" "$suite" "$root" "$mirror" \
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

if [ -n "$user" ]; then
    chroot "$root" useradd --create-home --shell /bin/bash --user-group "$user"
    # apt-get alone, as `make deps` runs it, with the frontend it asks for.
    cat >"$root/etc/sudoers.d/quillmoor-fresh" <<EOF
Defaults:$user env_keep += "DEBIAN_FRONTEND"
$user ALL=(root) NOPASSWD: /usr/bin/apt-get
EOF
    chmod 0440 "$root/etc/sudoers.d/quillmoor-fresh"
    # sudo looks the host name up, and says so on every call where it cannot.
    echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
    chroot "$root" chown -R "$user:$user" /src
    uid=$(chroot "$root" id -u "$user")
    gid=$(chroot "$root" id -g "$user")
    # What a login gives a user on Debian (login.defs' ENV_PATH): no sbin folder.
    as=(chroot --userspec="$uid:$gid" --groups="$gid" "$root" /usr/bin/env -i HOME="/home/$user"
        USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games)
    who="as $user"
else
    as=(chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
    who="as root"
fi
runs=$(printf 'make %s; ' "$@")
runs=${runs%; }

# unshare makes every mount private from /, which must be a mount point for that.
# Inside a plain chroot it is not: the namespace then keeps the mounts' propagation,
# so its first mount, the root bound onto itself and made private at once, is
# the only one that reaches the namespace it came from; cleanup ends it.
if ! unshare --mount --propagation private true 2>/dev/null; then
    propagation=unchanged
    echo "test-fresh: / is not a mount point here (a plain chroot?): the mounts keep their propagation"
fi

echo "test-fresh: $runs; in the $suite root, $who"
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation "$propagation" bash -euc '
    root=$1 installed=$2 count=$3
    shift 3
    as=("${@:1:$count}")
    shift "$count"
    # The root a mount of its own, so that a test-fresh run inside it can unshare too.
    mount --bind "$root" "$root"
    mount --make-private "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    mount -t tmpfs tmpfs "$root/run"
    n=0
    for command in "$@"; do
        n=$((n + 1))
        read -r -a words <<<"$command"
        if ! "${as[@]}" TERM=dumb LANG=C.UTF-8 CI="${CI:-}" DEBIAN_FRONTEND=noninteractive \
            make -C /src "${words[@]}"; then
            echo "test-fresh: make $command failed" >&2
            exit 1
        fi
        if [ -n "$installed" ]; then
            chroot "$root" dpkg-query -W -f="\${db:Status-Status} \${Package}\n" |
                awk "\$1 == \"installed\" { print \$2 }" >"$installed/$n.txt"
        fi
    done
' bash "$root" "$installed" "${#as[@]}" "${as[@]}" "$@"
echo "test-fresh: $runs; passed on a fresh $suite root, $who"
