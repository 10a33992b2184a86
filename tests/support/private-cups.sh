# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Private CUPS scheduler for end-to-end tests; source this file, do not run it.
#
#   cups_start DIR [PORT]          start cupsd on DIR/cups.sock, isolate the client env; with
#                                  PORT also on 127.0.0.1:PORT, where the queue "locked" asks
#                                  for Basic credentials
#   cups_add_raw_queue NAME        enabled, accepting raw queue printing to file:/dev/null
#   cups_add_ppd_queue NAME PPD    the same with that printer description (paper, margins)
#   cups_set_default NAME          scheduler-wide default (lpadmin -d)
#   cups_wait_job_file SECS [ID]   wait until job ID (default: newest) completed; print its spool file
#   cups_wait_new_job SECS ID      wait until a job newer than ID has a data file; print its id
#   cups_reject_jobs NAME          cupsreject
#   cups_accept_jobs NAME          cupsaccept
#   cups_stop_printer NAME         cupsdisable
#   cups_start_printer NAME        cupsenable
#   cups_last_job_id               newest job id that has a data file, 0 if none
#   cups_job_state ID              active, completed, canceled, aborted, ended or unknown
#   cups_remove_default            leave the scheduler with no default printer
#   cups_freeze                    SIGSTOP the scheduler: it takes connections but answers nothing
#   cups_thaw                      SIGCONT it again
#   cups_stop                      stop the scheduler started here; idempotent, fine for trap EXIT
#
# Every function returns non-zero with a "private-cups:" message on stderr on failure.
# Safe under `set -euo pipefail`: no `lpstat | grep -q` pipes, whose SIGPIPE would
# turn a match into a failure under pipefail.

# shellcheck source=tests/support/wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# Keep state if the file is sourced again while a scheduler runs.
_PCUPS_DIR=${_PCUPS_DIR:-}
_PCUPS_PID=${_PCUPS_PID:-}

_pcups_err() { printf 'private-cups: %s\n' "$*" >&2; }

_pcups_is_number() {
    case $1 in
        '' | *[!0-9]*) return 1 ;;
    esac
}

# Debian puts cupsd and the queue tools (lpadmin, cupsenable, cupsaccept, ...)
# in /usr/sbin, which a user's PATH lacks.
_PCUPS_PATH=$PATH
for _pcups_sbin in /usr/sbin /sbin; do
    case :$_PCUPS_PATH: in *:$_pcups_sbin:*) ;; *) _PCUPS_PATH=$_PCUPS_PATH:$_pcups_sbin ;; esac
done
unset _pcups_sbin

# Runs a CUPS tool wherever Debian put it. The tools translate their output;
# every match below is against the English text.
_pcups_c() { LC_ALL=C LANG=C LANGUAGE='' PATH=$_PCUPS_PATH "$@"; }

# True while $1 is a live cupsd (or, just after the fork, this shell's child, setsid,
# setpriv or env about to exec it: on a busy machine the forked shell may not have
# exec'd yet at the first look); a zombie or a pid recycled by another program does not count.
_pcups_alive() {
    local stat
    kill -0 "$1" 2>/dev/null || return 1
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat#* (}
    case $stat in
        cupsd") "[ZX]*|setsid") "[ZX]*|setpriv") "[ZX]*|env") "[ZX]*) return 1 ;;
        cupsd") "*|setsid") "*|setpriv") "*|env") "*) return 0 ;;
        # A shell counts only as this shell's own child: state, then the parent's pid.
        "bash) "[!ZX]" $$ "*) return 0 ;;
    esac
    return 1
}

_pcups_require_running() {
    if [ -z "$_PCUPS_PID" ] || ! _pcups_alive "$_PCUPS_PID"; then
        _pcups_err "$1: no private scheduler is running (call cups_start first)"
        return 1
    fi
}

_pcups_log_tail() {
    [ -n "$_PCUPS_DIR" ] || return 0
    local f
    for f in "$_PCUPS_DIR/log/cupsd.out" "$_PCUPS_DIR/log/error_log"; do
        if [ -s "$f" ]; then
            printf -- '--- last lines of %s ---\n' "$f" >&2
            tail -n 25 "$f" >&2
        fi
    done
}

# The policy below lets any client do anything, and a scheduler run as root
# writes file: devices as root, so only a folder above DIR that no one else
# may enter keeps other local users away from the socket.
_pcups_shut_above() {
    local d=$1 mode owner
    while [ "$d" != / ]; do
        d=$(dirname "$d")
        read -r mode owner < <(stat -c '%a %u' "$d") || return 1
        if [ "$owner" = "$(id -u)" ] && [ $((8#$mode & 8#011)) -eq 0 ]; then return 0; fi
    done
    return 1
}

cups_start() {
    local dir=${1:-} tcp_port=${2:-}
    if [ -z "$dir" ]; then
        _pcups_err "usage: cups_start DIR [TCP_PORT]"
        return 2
    fi
    if [ -n "$_PCUPS_PID" ] && _pcups_alive "$_PCUPS_PID"; then
        _pcups_err "cups_start: a private scheduler is already running (pid $_PCUPS_PID)"
        return 1
    fi
    local cupsd_bin
    cupsd_bin=$(PATH=$_PCUPS_PATH command -v cupsd 2>/dev/null || true)
    if [ -z "$cupsd_bin" ]; then
        _pcups_err "cups_start: cupsd not found (install cups-daemon)"
        return 1
    fi
    if ! command -v lpstat >/dev/null 2>&1; then
        _pcups_err "cups_start: lpstat not found (install cups-client)"
        return 1
    fi

    mkdir -p "$dir" || return 1
    dir=$(cd "$dir" && pwd -P) || return 1
    case $dir in
        *[[:space:]]*) _pcups_err "cups_start: DIR must not contain white space: $dir"; return 1 ;;
    esac
    if ! _pcups_shut_above "$dir"; then
        _pcups_err "cups_start: every folder above $dir lets other users in; use one inside mktemp -d"
        return 1
    fi
    local sock="$dir/cups.sock"
    # sun_path is 108 bytes including the terminating NUL.
    if [ "${#sock}" -gt 100 ]; then
        _pcups_err "cups_start: socket path too long for a Unix socket: $sock"
        return 1
    fi

    local old_pid
    old_pid=$(cat "$dir/run/cupsd.pid" 2>/dev/null || true)
    if [ -n "$old_pid" ] && _pcups_alive "$old_pid"; then
        _pcups_err "cups_start: $dir is in use by a running cupsd (pid $old_pid)"
        return 1
    fi
    local sub
    for sub in etc etc/ppd etc/ssl spool spool/tmp cache log run state home client; do
        mkdir -p "$dir/$sub" || return 1
    done
    rm -f "$sock"

    local serverbin=/usr/lib/cups datadir=/usr/share/cups
    local user_line="" group_line="" sysgroup
    if [ "$(id -u)" -eq 0 ]; then
        # cupsd refuses to run filters/backends as root; the children need to reach DIR.
        local run_user=lp run_group=lp
        id -u "$run_user" >/dev/null 2>&1 || run_user=nobody
        getent group "$run_group" >/dev/null 2>&1 || run_group=nogroup
        user_line="User $run_user"
        group_line="Group $run_group"
        sysgroup=root
        chmod 0755 "$dir" "$dir/home" "$dir/client" || return 1
    else
        # A non-root cupsd cannot switch users, so User/Group are left out.
        sysgroup=$(id -gn)
    fi

    # No PeerCred line: cupsd 2.4.2+deb12u10 and later take it, 2.4.10 refuses
    # it, and both accept any user's peer credentials by default, which is all
    # "PeerCred on" said. Nothing in the policy below asks for authentication
    # anyway; other users are kept out by a private folder above the socket
    # (_pcups_shut_above; the self-test checks that).
    cat >"$dir/etc/cups-files.conf" <<EOF
# Written by tests/support/private-cups.sh; nothing here may point outside $dir
# except the read-only CUPS programs and data.
$user_line
$group_line
SystemGroup $sysgroup
FileDevice Yes
FatalErrors config
SyncOnClose No
ServerRoot $dir/etc
ServerKeychain $dir/etc/ssl
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $serverbin
DataDir $datadir
DocumentRoot $datadir/doc-root
Printcap $dir/run/printcap
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
EOF

    # With a TCP port, a queue named "locked" asks for a user and password
    # (Basic, checked by the system's accounts), as an office's may.
    local tcp=""
    if [ -n "$tcp_port" ]; then
        tcp="Listen 127.0.0.1:$tcp_port
<Location /printers/locked>
  AuthType Basic
  Require valid-user
  Order allow,deny
  Allow all
</Location>"
    fi
    cat >"$dir/etc/cupsd.conf" <<EOF
# Written by tests/support/private-cups.sh: socket only unless a TCP port is
# given, no auth but on the queue "locked", keep every job file.
Listen $sock
$tcp
ServerName localhost
ServerAlias *
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultShared No
LogLevel debug
MaxLogSize 0
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
DefaultAuthType None
DefaultEncryption Never
ErrorPolicy abort-job
IdleExitTimeout 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF

    : >"$dir/log/cupsd.out"

    # Client side: never read a real ~/.cups/lpoptions, /etc/cups/lpoptions or client.conf
    # (root's `lpoptions -d` would even write /etc/cups/lpoptions), never take a destination
    # from the caller's environment, always talk to the private socket.
    export HOME="$dir/home"
    export CUPS_SERVERROOT="$dir/client"
    export CUPS_SERVER="$sock"
    unset LPDEST PRINTER CUPS_USER CUPS_ENCRYPTION CUPS_GSSSERVICENAME IPP_PORT

    # A session of its own: should the test's process group be orphaned (the
    # shell that started the test runner ends first) while cupsd is frozen, the
    # kernel sends that group SIGHUP and SIGCONT, and cupsd would reload and
    # reset the connections it holds. A background job of a shell without job
    # control leads no group, so setsid does not fork and $! stays cupsd's pid.
    # If the test shell is SIGKILLed its EXIT trap never runs; pdeathsig still ends cupsd.
    local guard=(setsid)
    if setpriv --pdeathsig TERM true 2>/dev/null; then
        guard+=(setpriv --pdeathsig TERM --)
    fi
    # NOTIFY_SOCKET/LISTEN_FDS would make cupsd talk to systemd or adopt foreign sockets.
    "${guard[@]}" env -u NOTIFY_SOCKET -u LISTEN_FDS -u LISTEN_PID -u LANGUAGE \
        -u CUPS_SERVERROOT -u CUPS_DATADIR -u CUPS_SERVERBIN -u CUPS_STATEDIR \
        -u CUPS_CACHEDIR -u CUPS_REQUESTROOT LC_ALL=C LANG=C \
        "$cupsd_bin" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
        </dev/null >>"$dir/log/cupsd.out" 2>&1 &
    _PCUPS_PID=$!
    _PCUPS_DIR=$dir
    echo "$_PCUPS_PID" >"$dir/run/cupsd.pid"

    local status=0
    WAIT_EVERY=0.1 wait_until 10 _pcups_answering "$sock" || status=$?
    case $status in
        0) return 0 ;;
        2)
            wait "$_PCUPS_PID" 2>/dev/null || true
            _pcups_err "cups_start: cupsd exited during start-up"
            _pcups_log_tail
            # Before its error log is open cupsd reports to syslog only; its
            # check mode says on stderr which line it refused.
            LC_ALL=C "$cupsd_bin" -t -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" 2>&1 |
                grep -v '^cupsdLoadBanners: ' >&2 || true
            _PCUPS_PID="" ;;
        *)
            _pcups_err "cups_start: scheduler did not answer on $sock within 10 s"
            _pcups_log_tail
            cups_stop ;;
    esac
    return 1
}

# The scheduler answers on socket $1; gives up once it has ended.
_pcups_answering() {
    _pcups_alive "$_PCUPS_PID" || { wait_give_up; return 1; }
    [ -S "$1" ] && [ "$(_pcups_c lpstat -r 2>/dev/null || true)" = "scheduler is running" ]
}

cups_add_raw_queue() {
    local name=${1:-}
    [ -n "$name" ] || { _pcups_err "usage: cups_add_raw_queue NAME"; return 2; }
    _pcups_require_running cups_add_raw_queue || return 1
    local out
    # No -m: a queue without a PPD is raw already, while "-m raw" only adds a
    # deprecation warning. -E must follow -p (before it, -E means encryption).
    if ! out=$(_pcups_c lpadmin -p "$name" -v file:/dev/null -E 2>&1); then
        _pcups_err "cups_add_raw_queue: lpadmin failed: $out"
        return 1
    fi
    out=$(_pcups_c lpstat -p "$name" 2>&1 || true)
    case $out in
        "printer $name is idle."*|"printer $name now printing"*) ;;
        *) _pcups_err "cups_add_raw_queue: $name is not enabled: $out"; return 1 ;;
    esac
    out=$(_pcups_c lpstat -a "$name" 2>&1 || true)
    case $out in
        "$name accepting requests"*) ;;
        *) _pcups_err "cups_add_raw_queue: $name is not accepting jobs: $out"; return 1 ;;
    esac
}

cups_add_ppd_queue() {
    local name=${1:-} ppd=${2:-}
    if [ -z "$name" ] || [ ! -f "$ppd" ]; then
        _pcups_err "usage: cups_add_ppd_queue NAME PPD_FILE"
        return 2
    fi
    _pcups_require_running cups_add_ppd_queue || return 1
    local out
    # lpadmin warns that printer descriptions are deprecated; only its status counts.
    if ! out=$(_pcups_c lpadmin -p "$name" -v file:/dev/null -P "$ppd" -E 2>&1); then
        _pcups_err "cups_add_ppd_queue: lpadmin failed: $out"
        return 1
    fi
}

cups_set_default() {
    local name=${1:-}
    [ -n "$name" ] || { _pcups_err "usage: cups_set_default NAME"; return 2; }
    _pcups_require_running cups_set_default || return 1
    local out
    if ! out=$(_pcups_c lpadmin -d "$name" 2>&1); then
        _pcups_err "cups_set_default: lpadmin -d $name failed: $out"
        return 1
    fi
    out=$(_pcups_c lpstat -d 2>&1 || true)
    if [ "$out" != "system default destination: $name" ]; then
        _pcups_err "cups_set_default: scheduler reports \"$out\""
        return 1
    fi
}

# Runs TOOL [ARG...] NAME on a queue, as the function that called it.
_pcups_on_queue() {
    local caller=${FUNCNAME[1]} tool=$1 name=$2 out
    shift 2
    [ -n "$name" ] || { _pcups_err "usage: $caller NAME"; return 2; }
    _pcups_require_running "$caller" || return 1
    if ! out=$(_pcups_c "$tool" "$@" "$name" 2>&1); then
        _pcups_err "$caller: $tool $name failed: $out"
        return 1
    fi
}

cups_reject_jobs() { _pcups_on_queue cupsreject "${1:-}" -r "rejected by test"; }
cups_accept_jobs() { _pcups_on_queue cupsaccept "${1:-}"; }
cups_stop_printer() { _pcups_on_queue cupsdisable "${1:-}" -r "stopped by test"; }
cups_start_printer() { _pcups_on_queue cupsenable "${1:-}"; }

cups_remove_default() {
    _pcups_require_running cups_remove_default || return 1
    local line name out
    # Client-side defaults would otherwise survive; these files are ours, inside DIR.
    rm -f "$_PCUPS_DIR/home/.cups/lpoptions" "$_PCUPS_DIR/client/lpoptions"
    line=$(_pcups_c lpstat -d 2>/dev/null || true)
    case $line in
        "system default destination: "*) name=${line#system default destination: } ;;
        *) return 0 ;;
    esac
    # IPP has no "unset default" request; deleting the default queue is the sure way.
    if ! out=$(_pcups_c lpadmin -x "$name" 2>&1); then
        _pcups_err "cups_remove_default: lpadmin -x $name failed: $out"
        return 1
    fi
    line=$(_pcups_c lpstat -d 2>/dev/null || true)
    case $line in
        "system default destination: "*)
            _pcups_err "cups_remove_default: still \"$line\""
            return 1 ;;
    esac
}

# Prints the highest job id that has a spool data file, or nothing.
_pcups_newest_job_id() {
    local f id best=0
    for f in "$_PCUPS_DIR"/spool/d*-001; do
        [ -e "$f" ] || continue
        id=${f##*/d}
        id=$((10#${id%-001}))
        if [ "$id" -gt "$best" ]; then best=$id; fi
    done
    if [ "$best" -gt 0 ]; then echo "$best"; fi
}

# Prints active, completed, canceled, aborted, ended or unknown for job $1.
# lpstat tells whether the job is finished; only the scheduler's log says how.
_pcups_job_state() {
    local id=$1 out log="$_PCUPS_DIR/log/error_log"
    out=$(_pcups_c lpstat -W not-completed -o 2>/dev/null || true)
    if grep -Eq -- "^[^ ]+-${id}[[:space:]]" <<<"$out"; then
        echo active
        return 0
    fi
    out=$(_pcups_c lpstat -W completed -o 2>/dev/null || true)
    if ! grep -Eq -- "^[^ ]+-${id}[[:space:]]" <<<"$out"; then
        echo unknown
    elif grep -Fq "[Job $id] Job completed." "$log" 2>/dev/null; then
        echo completed
    elif grep -Eq "\[Job $id\] .*([Cc]anceled|cancelled)" "$log" 2>/dev/null; then
        echo canceled
    elif grep -Eq "\[Job $id\] .*(aborted|[Ss]topped)" "$log" 2>/dev/null; then
        echo aborted
    else
        echo ended
    fi
}

cups_last_job_id() {
    [ -n "$_PCUPS_DIR" ] || { _pcups_err "cups_last_job_id: no scheduler was started"; return 1; }
    local id
    id=$(_pcups_newest_job_id)
    echo "${id:-0}"
}

cups_job_state() {
    local id=${1:-}
    _pcups_is_number "$id" || { _pcups_err "usage: cups_job_state JOB_ID"; return 2; }
    _pcups_require_running cups_job_state || return 1
    _pcups_job_state "$id"
}

cups_wait_new_job() {
    local timeout=${1:-} after=${2:-}
    if ! _pcups_is_number "$timeout" || ! _pcups_is_number "$after"; then
        _pcups_err "usage: cups_wait_new_job TIMEOUT_SECONDS AFTER_JOB_ID"
        return 2
    fi
    [ -n "$_PCUPS_DIR" ] || { _pcups_err "cups_wait_new_job: no scheduler was started"; return 1; }
    local id
    if ! wait_until "$timeout" _pcups_job_after "$after"; then
        _pcups_err "cups_wait_new_job: no job after $after within $timeout s"
        return 1
    fi
    echo "$id"
}

# Sets the caller's id to the newest job when it is newer than $1.
_pcups_job_after() {
    id=$(_pcups_newest_job_id)
    [ -n "$id" ] && [ "$id" -gt "$1" ]
}

cups_wait_job_file() {
    local timeout=${1:-} want=${2:-}
    _pcups_is_number "$timeout" || { _pcups_err "usage: cups_wait_job_file TIMEOUT_SECONDS [JOB_ID]"; return 2; }
    case $want in
        *[!0-9]*) _pcups_err "cups_wait_job_file: JOB_ID must be a number: $want"; return 2 ;;
    esac
    _pcups_require_running cups_wait_job_file || return 1
    local id file state="" status=0
    WAIT_EVERY=0.1 wait_until "$timeout" _pcups_job_done "$want" || status=$?
    case $status in
        0) printf '%s\n' "$file" ;;
        2)
            _pcups_err "cups_wait_job_file: job $id was $state, not completed"
            _pcups_log_tail ;;
        *) _pcups_err "cups_wait_job_file: no completed job file within $timeout s (job ${id:-none}, state ${state:-no data file})" ;;
    esac
    return "$((status > 0))"
}

# Job $1 (or the newest) has completed: sets the caller's id, file and state;
# gives up on a job that was cancelled or aborted.
_pcups_job_done() {
    id=${1:-$(_pcups_newest_job_id)}
    [ -n "$id" ] || return 1
    file=$(printf '%s/spool/d%05d-001' "$_PCUPS_DIR" "$id")
    [ -e "$file" ] || return 1
    state=$(_pcups_job_state "$id")
    case $state in
        completed) return 0 ;;
        canceled|aborted) wait_give_up ;;
    esac
    return 1
}

# Waits until the scheduler's state letter in /proc matches $2 (T stopped, else running).
_pcups_wait_state() { wait_until 2.5 _pcups_in_state "$@"; }

_pcups_in_state() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { wait_give_up; return 1; }
    stat=${stat##*) }
    case $2:${stat%% *} in
        T:T | run:[^T]) return 0 ;;
    esac
    return 1
}

cups_freeze() {
    _pcups_require_running cups_freeze || return 1
    kill -STOP "$_PCUPS_PID" || return 1
    _pcups_wait_state "$_PCUPS_PID" T || { _pcups_err "cups_freeze: cupsd $_PCUPS_PID did not stop"; return 1; }
}

cups_thaw() {
    _pcups_require_running cups_thaw || return 1
    kill -CONT "$_PCUPS_PID" || return 1
    _pcups_wait_state "$_PCUPS_PID" run || { _pcups_err "cups_thaw: cupsd $_PCUPS_PID did not go on"; return 1; }
}

_pcups_ended() { ! _pcups_alive "$1"; }

cups_stop() {
    local pid=$_PCUPS_PID
    # A stopped scheduler would not act on SIGTERM.
    [ -z "$pid" ] || kill -CONT "$pid" 2>/dev/null || true
    _PCUPS_PID=""
    [ -n "$pid" ] || return 0
    if _pcups_alive "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        if ! WAIT_EVERY=0.1 wait_until 5 _pcups_ended "$pid"; then
            _pcups_err "cups_stop: cupsd $pid ignored SIGTERM for 5 s, killing it"
            kill -KILL "$pid" 2>/dev/null || true
            WAIT_EVERY=0.1 wait_until 2 _pcups_ended "$pid" || true
        fi
    fi
    # Reaps our own child (no zombie left); a no-op when called from another subshell.
    wait "$pid" 2>/dev/null || true
    return 0
}
