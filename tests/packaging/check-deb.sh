#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Builds the Debian package, checks its control fields, contents, binaries,
# documentation and lintian's verdict, installs it with dpkg into a scratch
# root of its own, starts and prints from the installed program, and purges it
# again. The machine's package database and /usr are never written: dpkg runs
# with --root on a copy of the machine's database, so the Depends are checked
# against what is installed here while no trigger of the machine's runs.
#   check-deb.sh SOURCE_DIR BUILD_DIR VERSION EXPECTED_FILES PROGRAM_NAME APP_ID
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
src=$1 build=$2 version=$3 expected=$4 program=$5 id=$6
# shellcheck source=tests/e2e/x-session.sh
. "$src/tests/e2e/x-session.sh"

package=quillmoor-shipping-rates
tmp=$(mktemp -d)
cleanup() {
    x_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# What this test could change on the machine if it went wrong: the package's
# entry and files in the machine's database, and the package's files in /usr.
machine_state() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' "$package" 2>&1
    (cd /var/lib/dpkg/info && ls -l --time-style=+%s -- "$package".* "$package":* 2>/dev/null)
    while read -r f; do
        [ ! -e "/usr/$f" ] || md5sum "/usr/$f"
    done <"$expected"
}
machine_state >"$tmp/machine.before"

deb=$(bash "$src/packaging/build-deb.sh" "$build" "$tmp/out") || { echo "FAIL: build-deb.sh failed" >&2; exit 1; }
[ "$(printf '%s\n' "$deb" | wc -l)" -eq 1 ] && [ -f "$deb" ] || { echo "FAIL: build-deb.sh printed '$deb', not one package" >&2; exit 1; }
echo "built $deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>\ ]+@[^\>\ ]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Description)" ] || fail "no Description"
case $(field Homepage) in https://*) ;; *) fail "no https Homepage" ;; esac
# Loaded by name, so no library dependency brings them: Qt's Wayland
# platform, and the fonts that draw the currency signs, a CJK one among them.
recommends=$(field Recommends)
for need in qt6-wayland fonts-dejavu-core fonts-noto-core "fonts-noto-cjk | fonts-ipafont-gothic"; do
    case ", $recommends," in *", $need,"*) ;; *) fail "Recommends lacks $need" ;; esac
done
depends=$(field Depends)
echo "Depends: $depends"
# Package names alone, without versions; alternatives count as names too.
names=" $(printf '%s\n' "$depends" | tr ',|' '\n' | sed 's/(.*)//; s/:.*//' | tr -d ' ' | grep -v '^$' | tr '\n' ' ')"
# The first are what dpkg-shlibdeps finds in the binaries; the last is named by
# hand. Debian 13's 64-bit time_t renamed some library packages (libcups2t64):
# either name is the same library, and the install below proves the names are
# this release's own.
for need in libc6 libstdc++6 "libqt6core6 libqt6core6t64" libqt6gui6 libqt6widgets6 \
    "libcups2 libcups2t64" fonts-liberation; do
    found=""
    for name in $need; do
        case $names in *" $name "*) found=$name ;; esac
    done
    [ -n "$found" ] || fail "Depends lacks ${need// / or }"
done
for name in $names; do
    case $name in
    libqt6test6 | *-dev | libgtest* | libgmock* | libbenchmark*) fail "Depends has $name, which only the tests use" ;;
    esac
done

# Contents: exactly the listed files under /usr, owned by root.
dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c failed"
awk '$1 ~ /^-/ { print $6 }' "$tmp/contents" | sed 's|^\./usr/||' | sort >"$tmp/files"
sort "$expected" >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" >"$tmp/diff" || fail "package files differ from $expected:
$(cat "$tmp/diff")"
awk '$2 != "root/root" || ($6 != "./" && $6 !~ /^\.\/usr\//) { print }' "$tmp/contents" >"$tmp/odd"
[ ! -s "$tmp/odd" ] || fail "entries not owned by root or outside /usr:
$(cat "$tmp/odd")"
awk -v bin="./usr/bin/$program" '
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
    $1 ~ /^-/ && $6 == bin && $1 != "-rwxr-xr-x" { print }
    $1 ~ /^-/ && $6 != bin && $1 != "-rw-r--r--" { print }' "$tmp/contents" >"$tmp/modes"
[ ! -s "$tmp/modes" ] || fail "unexpected modes:
$(cat "$tmp/modes")"
dpkg-deb -x "$deb" "$tmp/unpacked" || fail "dpkg-deb -x failed"

# Documentation, binaries and lintian, on the package's own files.
bash "$here/check-docs.sh" "$tmp/unpacked/usr/share" "$package" "$program" "$version" >"$tmp/docs.log" 2>&1 ||
    fail "documentation: $(cat "$tmp/docs.log")"
bash "$here/check-elf.sh" "$tmp/unpacked/usr/bin/$program" \
    "$tmp/unpacked/usr/lib/$package/quillmoor-printer.so" >"$tmp/elf.log" 2>&1 || fail "binaries: $(cat "$tmp/elf.log")"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | sort | tr '\n' ' ' >"$tmp/control-members"
[ "$(cat "$tmp/control-members")" = "control md5sums " ] ||
    fail "the control archive holds more than control and md5sums: $(cat "$tmp/control-members")"
if bash "$here/check-lintian.sh" "$deb" >"$tmp/lintian.log" 2>&1; then
    echo "lintian reports no error, warning or informational tag"
else
    fail "$(cat "$tmp/lintian.log")"
fi

# Install into the scratch root. The copy leaves out any entry of this package
# on the machine, which is someone's own and must not be touched.
root=$tmp/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
awk -v RS= -v ORS='\n\n' -v own="Package: $package" '
    { split($0, line, "\n") } line[1] != own' /var/lib/dpkg/status >"$admin/status"
find /var/lib/dpkg/info -maxdepth 1 -name '*.list' ! -name "$package.list" ! -name "$package:*.list" \
    -exec cp -t "$admin/info" {} +
touch "$admin/available"
force=()
[ "$(id -u)" -eq 0 ] || force=(--force-not-root)
# dpkg will not start without ldconfig and start-stop-daemon on its PATH, and
# Debian puts them in /sbin and /usr/sbin, which a user's PATH lacks.
# --path-include undoes a path-exclude in the machine's dpkg.cfg.d (slim images drop man pages).
scratch_dpkg() {
    PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin dpkg --root="$root" --log="$tmp/dpkg.log" --path-include='*' "${force[@]}" "$@"
}
scratch_state() {
    dpkg-query --admindir="$admin" -W -f='${db:Status-Status}' "$package" 2>/dev/null || true
}
if ! scratch_dpkg --install "$deb" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: dpkg --install into the scratch root failed" >&2
    exit 1
fi
[ "$(scratch_state)" = installed ] || fail "after dpkg --install the package is '$(scratch_state)'"
dpkg-query --admindir="$admin" -L "$package" >"$tmp/listed"
while read -r f; do
    grep -qx "/usr/$f" "$tmp/listed" || fail "dpkg -L lacks /usr/$f"
    [ -e "$root/usr/$f" ] || fail "/usr/$f is not installed"
done <"$expected"
echo "installed with dpkg --root"

desktop=$root/usr/share/applications/$id.desktop
exec_line=$(desktop_value "$desktop" Exec)
installed=$(PATH="$root/usr/bin:/usr/bin:/bin" command -v "$exec_line")
[ "$installed" = "$root/usr/bin/$program" ] || fail "Exec '$exec_line' finds '$installed', not the installed program"
ldd "$root/usr/bin/$program" >"$tmp/ldd" 2>&1 || fail "ldd failed: $(cat "$tmp/ldd")"
! grep 'not found' "$tmp/ldd" || fail "the installed program misses libraries"
# What fonts-liberation brings must satisfy the fonts the window asks for.
[ "$(fc-match -f '%{family[0]}' 'Liberation Sans')" = "Liberation Sans" ] || fail "no Liberation Sans"
[ "$(fc-match -f '%{family[0]}' 'Courier New')" = "Liberation Mono" ] || fail "Courier New does not resolve to Liberation Mono"

# Run the installed program as a desktop would, and end it from the keyboard.
mkdir -p "$tmp/x"
x_start "$tmp/x" || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
# x_launch can return 0 without a window, so the window id is what counts.
LC_ALL=en_US.UTF-8 x_launch "$root/usr/bin/$program"
if [ -n "$X_APP_WINDOW" ]; then
    [ "$(readlink "/proc/$X_APP_PID/exe")" = "$root/usr/bin/$program" ] || fail "the window is not the installed program's"
    title=$(xdotool getwindowname "$X_APP_WINDOW")
    [ "$title" = "$(desktop_value "$desktop" Name)" ] || fail "window title '$title' differs from the desktop entry's Name"
    wm_class=$(xprop -id "$X_APP_WINDOW" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
    [ "$wm_class" = "$(desktop_value "$desktop" StartupWMClass)" ] || fail "WM_CLASS '$wm_class' differs from StartupWMClass"
    x_key alt+x
    if ! x_wait_exit 15; then
        fail "Alt+X did not end the program"
    elif [ "$X_APP_STATUS" != 0 ]; then
        fail "the program exited with $X_APP_STATUS"
    else
        echo "the installed program showed its window and ended on Alt+X"
    fi
else
    fail "the installed program showed no window"
fi
x_stop

# The installed program finds its printer module and prints the summary.
if bash "$(dirname "${BASH_SOURCE[0]}")/../e2e/print-summary.sh" "$root/usr/bin/$program" >"$tmp/print.log" 2>&1; then
    echo "the installed program printed its summary"
else
    cat "$tmp/print.log" >&2
    fail "the installed program did not print its summary"
fi

# Purge: nothing of the package is left in the scratch root or its database.
if scratch_dpkg --purge "$package" >"$tmp/remove.log" 2>&1; then
    [ -z "$(scratch_state)" ] || [ "$(scratch_state)" = not-installed ] || fail "after dpkg --purge the package is '$(scratch_state)'"
    find "$admin/info" -maxdepth 1 \( -name "$package.*" -o -name "$package:*" \) >"$tmp/info-left"
    [ ! -s "$tmp/info-left" ] || fail "dpkg --purge left $(tr '\n' ' ' <"$tmp/info-left")"
    (cd "$root" && find . -mindepth 1 -path ./var -prune -o -print) >"$tmp/left"
    [ ! -s "$tmp/left" ] || fail "dpkg --purge left files: $(tr '\n' ' ' <"$tmp/left")"
    echo "purged with dpkg --root"
else
    cat "$tmp/remove.log" >&2
    fail "dpkg --purge failed"
fi

machine_state >"$tmp/machine.after"
diff -u "$tmp/machine.before" "$tmp/machine.after" >"$tmp/machine.diff" ||
    fail "the machine's package database or /usr changed: $(cat "$tmp/machine.diff")"

finish
