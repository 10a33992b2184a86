# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A private accessibility stack for tests; source it. Needs an X server
# (DISPLAY), as at-spi-bus-launcher publishes its bus on the root window.
#   atspi_start DIR   session bus, accessibility bus and registry, all in DIR;
#                     exports DBUS_SESSION_BUS_ADDRESS and a HOME inside DIR
#   atspi_stop        stops what atspi_start started, by process id; idempotent
# Under LeakSanitizer it also widens the suppressions for the programs started
# afterwards (see _atspi_leak_suppressions).
# Qt 6.4 never registers when AT_SPI_BUS_ADDRESS is set, so it is unset: the
# program and the reader find the bus through the session bus.

# shellcheck source=tests/support/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

ATSPI_DBUS_PID=""
ATSPI_LAUNCHER_PID=""
ATSPI_REGISTRY_PID=""
ATSPI_LIBEXEC=${ATSPI_LIBEXEC:-/usr/libexec}

atspi_start() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/xdg-runtime"
    chmod 700 "$dir/xdg-runtime"
    # Nothing of the user's session: no service files, settings or sockets of theirs.
    export HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" XDG_CONFIG_HOME="$dir/home/.config"
    export XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/xdg-runtime"
    unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_PID
    dbus-daemon --session --address="unix:path=$dir/session-bus" --fork --print-address=3 --print-pid=4 \
        3>"$dir/session-bus.address" 4>"$dir/session-bus.pid" || {
        echo "atspi: the session bus did not start" >&2
        return 1
    }
    ATSPI_DBUS_PID=$(cat "$dir/session-bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/session-bus.address")
    export DBUS_SESSION_BUS_ADDRESS
    # at-spi2-core 2.62 takes no --a11y=1 (it aborts on it, whatever its usage
    # line says), so accessibility is switched on through the bus itself.
    "$ATSPI_LIBEXEC/at-spi-bus-launcher" --launch-immediately >"$dir/at-spi-bus.log" 2>&1 &
    ATSPI_LAUNCHER_PID=$!
    _atspi_wait_bus "$dir" || return 1
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || {
        echo "atspi: accessibility could not be switched on" >&2
        return 1
    }
    "$ATSPI_LIBEXEC/at-spi2-registryd" >"$dir/at-spi-registry.log" 2>&1 &
    ATSPI_REGISTRY_PID=$!
    _atspi_wait_registry || {
        cat "$dir/at-spi-registry.log" >&2
        return 1
    }
    _atspi_leak_suppressions "$dir"
}

# Qt's bridge keeps a copy of each key event until the screen reader has
# answered, and the copies still held when the program ends (a key's release
# after Alt+X) are never freed. Only programs on this stack get the entry.
_atspi_leak_suppressions() {
    case ${LSAN_OPTIONS:-} in *suppressions=*) ;; *) return 0 ;; esac
    local base=${LSAN_OPTIONS#*suppressions=}
    base=${base%%:*}
    { cat "$base"; echo 'leak:QCoreApplicationPrivate::sendThroughApplicationEventFilters'; } >"$1/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS/suppressions=$base/suppressions=$1/lsan.supp}"
}

_atspi_bus_address() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null
}

# Whether the launcher started here owns its name yet. Asked of the session bus,
# as a call to org.a11y.Bus before then would have the session bus start a
# launcher of its own from the system's service files.
_atspi_launcher_named() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# Gives up once the process $1 that should bring it has ended.
_atspi_bus_up() {
    local address=""
    ! _atspi_launcher_named || address=$(_atspi_bus_address) || address=""
    [ -z "$address" ] || return 0
    kill -0 "$1" 2>/dev/null || wait_give_up
    return 1
}

_atspi_wait_bus() {
    wait_until 20 _atspi_bus_up "$ATSPI_LAUNCHER_PID" && return 0
    echo "atspi: no accessibility bus" >&2
    cat "$1/at-spi-bus.log" >&2
    return 1
}

_atspi_registry_up() {
    if dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null | grep -q 'boolean true'; then
        return 0
    fi
    kill -0 "$2" 2>/dev/null || wait_give_up
    return 1
}

_atspi_wait_registry() {
    local address
    address=$(_atspi_bus_address | tr -d ' ')
    wait_until 20 _atspi_registry_up "$address" "$ATSPI_REGISTRY_PID" && return 0
    echo "atspi: the registry did not come up on the accessibility bus" >&2
    return 1
}

_atspi_end() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

atspi_stop() {
    _atspi_end "$ATSPI_REGISTRY_PID"
    # The launcher ends the accessibility bus it started.
    _atspi_end "$ATSPI_LAUNCHER_PID"
    if [ -n "$ATSPI_DBUS_PID" ]; then
        kill "$ATSPI_DBUS_PID" 2>/dev/null || true
    fi
    ATSPI_REGISTRY_PID="" ATSPI_LAUNCHER_PID="" ATSPI_DBUS_PID=""
}
