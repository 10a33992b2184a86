# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A private openbox for end-to-end tests, reading only its own configuration;
# source it after e2e-session.sh.
#   wm_start    starts it on $DISPLAY and waits until it manages the screen
#   wm_stop     ends it; the exit trap does too, before the X server goes
: "${work:?source e2e-session.sh first}"

e2e_fail_details() {
    [ ! -s "$work/openbox.log" ] || { echo "--- openbox ---" >&2; tail -n 20 "$work/openbox.log" >&2; }
}

wm_pid=""
wm_stop() {
    [ -n "$wm_pid" ] || return 0
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
}
# The window manager goes before the X server it runs on.
trap 'wm_stop; e2e_cleanup' EXIT

# Click to focus and raise, as openbox's own default has it, and a theme of
# the test's own (openbox ends without one); nothing else.
write_openbox_config() {
    mkdir -p "$2/themes/quillmoor-test/openbox-3"
    printf '%s\n' 'border.width: 1' 'window.active.title.bg: flat solid' >"$2/themes/quillmoor-test/openbox-3/themerc"
    cat >"$1" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>quillmoor-test</name></theme>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
EOF
}

wm_start() {
    local home=$work/openbox-home
    mkdir -p "$home/config" "$home/data" "$home/cache"
    write_openbox_config "$home/rc.xml" "$home/data"
    rm -f "$work/openbox-started"
    # Every folder it looks in is the test's own: no user or system settings, no themes.
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_CONFIG_DIRS=$home/config XDG_DATA_HOME=$home/data \
        XDG_DATA_DIRS=$home/data XDG_CACHE_HOME=$home/cache \
        openbox --sm-disable --config-file "$home/rc.xml" --startup "touch $work/openbox-started" \
        >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    local status=0
    wait_until 20 _wm_running || status=$?
    [ "$status" -ne 2 ] || fail "openbox ended at start"
    [ "$status" -eq 0 ] || fail "openbox did not take over the screen within 20 s"
}

# openbox names itself on the screen before its start-up is over, and a
# window mapped in between was seen never to be managed. Start-up is slow
# where the fonts' system cache is stale and the user may not write it (a
# fresh Debian 12 root); the start-up command runs once it is over.
_wm_running() {
    if [ -e "$work/openbox-started" ]; then
        case $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) in
            *'window id'*) return 0 ;;
        esac
    fi
    kill -0 "$wm_pid" 2>/dev/null || wait_give_up
    return 1
}
