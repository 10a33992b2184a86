#!/usr/bin/env bash
# Builds the Debian package, checks its control fields and contents, installs
# it, starts the installed program on a private X server, ends it with Alt+X,
# and removes the package again.
#   check-deb.sh SOURCE_DIR BUILD_DIR VERSION EXPECTED_FILES PROGRAM_NAME
# As root it installs with dpkg -i and removes with dpkg -r, even on failure;
# otherwise, or when the package is already installed (someone's own copy,
# which it must not touch), it unpacks into a scratch root with dpkg -x.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
. "$here/common.sh"
src=$1 build=$2 version=$3 expected=$4 program=$5
# shellcheck source=tests/e2e/x-session.sh
. "$src/tests/e2e/x-session.sh"

package=quillmoor-shipping-rates
id=$(app_id_from "$src/app/main.cpp")
tmp=$(mktemp -d)
installed_by_us=""
cleanup() {
    x_stop
    if [ -n "$installed_by_us" ]; then
        dpkg --purge "$package" >"$tmp/purge.log" 2>&1 || { cat "$tmp/purge.log" >&2; echo "could not remove $package" >&2; }
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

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
# Qt loads its Wayland platform by name, so no library dependency brings it.
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends is '$(field Recommends)', not qt6-wayland"
depends=$(field Depends)
echo "Depends: $depends"
# Package names alone, without versions; alternatives count as names too.
names=" $(printf '%s\n' "$depends" | tr ',|' '\n' | sed 's/(.*)//; s/:.*//' | tr -d ' ' | grep -v '^$' | tr '\n' ' ')"
# The first are what dpkg-shlibdeps finds in the binary; the last is named by hand.
for need in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libcups2 fonts-liberation; do
    case $names in *" $need "*) ;; *) fail "Depends lacks $need" ;; esac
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
awk '$2 != "root/root" || $6 !~ /^\.\/usr\// { print }' "$tmp/contents" >"$tmp/odd"
[ ! -s "$tmp/odd" ] || fail "entries not owned by root or outside /usr:
$(cat "$tmp/odd")"
awk -v bin="./usr/bin/$program" '
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print }
    $1 ~ /^-/ && $6 == bin && $1 != "-rwxr-xr-x" { print }
    $1 ~ /^-/ && $6 != bin && $1 != "-rw-r--r--" { print }' "$tmp/contents" >"$tmp/modes"
[ ! -s "$tmp/modes" ] || fail "unexpected modes:
$(cat "$tmp/modes")"
dpkg-deb -x "$deb" "$tmp/unpacked" || fail "dpkg-deb -x failed"
case $(file -b "$tmp/unpacked/usr/bin/$program") in
*"not stripped"*) fail "the packaged program is not stripped" ;;
ELF*", stripped"*) ;;
*) fail "the packaged program is not a stripped ELF program: $(file -b "$tmp/unpacked/usr/bin/$program")" ;;
esac

# Install.
state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
if [ "$(id -u)" -eq 0 ] && { [ -z "$state" ] || [ "$state" = not-installed ]; }; then
    mode=dpkg
    root=""
    installed_by_us=1
    if ! dpkg -i "$deb" >"$tmp/install.log" 2>&1; then
        cat "$tmp/install.log" >&2
        echo "FAIL: dpkg -i failed" >&2
        exit 1
    fi
    state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)
    [ "$state" = installed ] || fail "after dpkg -i the package is '$state'"
    dpkg -L "$package" >"$tmp/listed"
    while read -r f; do
        grep -qx "/usr/$f" "$tmp/listed" || fail "dpkg -L lacks /usr/$f"
    done <"$expected"
    echo "installed with dpkg -i"
else
    mode=unpack
    root=$tmp/root
    dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x failed" >&2; exit 1; }
    if [ "$(id -u)" -eq 0 ]; then
        echo "$package is already '$state' here; unpacked into a scratch root instead"
    else
        echo "not root: unpacked into a scratch root instead"
    fi
fi
while read -r f; do
    [ -e "$root/usr/$f" ] || fail "/usr/$f is not installed"
done <"$expected"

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

# Remove.
if [ "$mode" = dpkg ]; then
    if dpkg -r "$package" >"$tmp/remove.log" 2>&1; then
        installed_by_us=""
    else
        cat "$tmp/remove.log" >&2
        fail "dpkg -r failed"
    fi
    state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = not-installed ] || fail "after dpkg -r the package is '$state'"
    while read -r f; do
        [ ! -e "/usr/$f" ] || fail "/usr/$f is left after dpkg -r"
    done <"$expected"
    [ ! -e "/usr/share/doc/$package" ] || fail "/usr/share/doc/$package is left after dpkg -r"
    echo "removed with dpkg -r"
fi

finish
