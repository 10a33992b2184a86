#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Runs the benchmarks of a build made with the bench preset; every figure is
# printed on a "FIGURE what | figure | baseline | baseline figure | ratio | target"
# line, and all of them again at the end. bench/figures-table.sh turns the
# saved lines into the table of docs/performance.md.
#   bash bench/run.sh BUILD_DIR            (make bench: BUILD_DIR=build/bench)
# BENCH_RUNS=N sets the launches of each program (default 21), BENCH_PRINTS=N
# the Print Summary presses in each launch of the program (default 5);
# BENCH_OTHER_PROGRAM=PATH measures another build of the program alongside;
# BENCH_OTHER_PROGRAMS="NAME=PATH ..." several, each against this program.
# Needs Xvfb, cupsd and lpadmin, and strace for the CUPS connection check
# (all in make deps); that check is skipped without strace.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${BENCH_RUNS:-21}
prints=${BENCH_PRINTS:-5}
bin=$build/bench
program=$build/app/quillmoor-shipping-rates
probe=$bin/bench_startup_probe

cmake --build "$build"

# shellcheck source=tests/support/private-cups.sh
. "$here/tests/support/private-cups.sh"
# shellcheck source=tests/e2e/x-session.sh
. "$here/tests/e2e/x-session.sh"

work=$(mktemp -d)
results=$build/bench-results.txt
session_bus_pid=""
cleanup() {
    x_stop
    cups_stop
    [ -z "$session_bus_pid" ] || kill "$session_bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
exec > >(tee "$results") 2>&1

section() { printf '\n==== %s ====\n' "$*"; }

# Median and range of the numbers on stdin, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "x%.3g..x%.3g", lo, hi }'; }
# The key=value field NAME of each line of the probe's output FILE.
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$2"; }
# Launch i of FILE over launch i of BASE_FILE, for field NAME: NAME FILE BASE_FILE.
paired() { paste -d' ' <(field "$1" "$2") <(field "$1" "$3") | awk '{ print $1 / $2 }'; }
# Each launch's first Print Summary over the median of its later ones.
first_over_later() {
    field print_ms "$1" | tr ',' ' ' | awk '{
        n = 0; for (i = 2; i <= NF; ++i) v[++n] = $i
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        print $1 / m }'
}
later_prints() { field print_ms "$1" | cut -d, -f2- | tr ',' '\n'; }

# figure WHAT VALUE BASELINE-LABEL BASELINE UNIT RATIO TARGET
figure() {
    printf 'FIGURE %-40s | %-12s | %-28s | %-12s | %-22s | %s\n' "$1" "$2${5:+ $5}" "$3" "$4${4:+${5:+ $5}}" "$6" "$7"
}
# The median of the paired ratios on stdin, with their range.
ratio_of() {
    local r
    r=$(cat)
    printf 'x%.3g (%s)' "$(median <<<"$r")" "$(range <<<"$r")"
}

section "Machine"
echo "nproc: $(nproc)"
echo "CPU: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
echo "kernel: $(uname -r)"
echo "memory: $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
# The version of the first of these packages that is installed.
package_version() {
    local p v
    for p; do
        v=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null) && [ -n "$v" ] && { echo "$v"; return; }
    done
    echo unknown
}
# Debian 13 renamed Qt's core library package for its 64-bit time_t.
echo "Qt: $(package_version libqt6core6 libqt6core6t64)," \
     "Google Benchmark: $(package_version libbenchmark-dev)," \
     "build type: $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "commit: $(git -C "$here" describe --always --dirty 2>/dev/null || echo unknown), runs: $runs, date: $(date -u +%Y-%m-%d)"

export LC_ALL=en_US.UTF-8
mkdir -m 700 "$work/xdg-runtime"
export XDG_RUNTIME_DIR="$work/xdg-runtime"

section "1. findRate + formatCurrency on the core"
"$bin/bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

section "2. FindRate through the real window (offscreen)"
QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$bin/bench_window" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true

# A session bus of its own, as every desktop session has one: without it
# Qt in either program tries to start one (dbus-launch) and waits for it.
# The policy and limits of Debian's session bus, but no service folders, so
# it starts nothing for anyone.
cat >"$work/session-bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/session-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_incoming_unix_fds">250000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_outgoing_unix_fds">250000000</limit>
  <limit name="max_message_size">1000000000</limit>
</busconfig>
BUS
dbus-daemon --config-file="$work/session-bus.conf" --fork --print-pid=3 3>"$work/session-bus.pid"
session_bus_pid=$(cat "$work/session-bus.pid")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/session-bus
# A private scheduler before any launch: CUPS_SERVER then names its socket,
# so a connection to CUPS at start-up would show in the trace below.
cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
x_start "$work"
export QT_QPA_PLATFORM=xcb

section "3. From outside under Xvfb: $runs launches of each program, alternated"
# Down from FindRate, where both windows start, moves the focus ring onto
# Clear: 4080,1920 twips and 1212x372, in pixels at 96 DPI.
answer=272,128,81,25
# From Clear to the weight list and the zone list, a row in each, FindRate.
lookup="Tab Tab Tab Down Tab Down Return"
# Then a second for reading the charge: the program loads its printer module
# only once a lookup is logged, at the pause after it.
reading=1000
launch() {
    case $1 in
        bare) "$probe" --answer-at $answer -- "$bin/bench_bare_window" ;;
        *)
            local p=$program
            [ "$1" = program ] || p=${others[$1]}
            "$probe" --answer-at $answer --prints "$prints" --keys "$lookup" --read-ms $reading --spool "$work/cups/spool" -- "$p"
            ;;
    esac
}
declare -A others=()
[ -z "${BENCH_OTHER_PROGRAM:-}" ] || others[other]=$BENCH_OTHER_PROGRAM
for named in ${BENCH_OTHER_PROGRAMS:-}; do
    others[${named%%=*}]=${named#*=}
done
variants=(program bare "${!others[@]}")
for v in "${variants[@]}"; do
    launch "$v" >/dev/null # warm the file cache
    : >"$work/$v"
done
# Every other round in the reverse order, so that no program always follows the same one.
for i in $(seq "$runs"); do
    order=("${variants[@]}")
    [ $((i % 2)) -eq 1 ] || mapfile -t order < <(printf '%s\n' "${variants[@]}" | tac)
    for v in "${order[@]}"; do
        launch "$v" | tee -a "$work/$v"
    done
done
jobs_made=$(find "$work/cups/spool" -name 'd*' | wc -l)
echo "documents the scheduler took: $jobs_made ($(((runs + 1) * prints)) presses per program)"

m() { field "$2" "$work/$1" | median; }
side_by_side() { # WHAT FIELD UNIT TARGET [PROGRAM BASELINE LABEL]
    local p=${5:-program} b=${6:-bare} label=${7:-bare Qt build}
    figure "$1" "$(m "$p" "$2")" "$label" "$(m "$b" "$2")" "$3" "$(paired "$2" "$work/$p" "$work/$b" | ratio_of)" "$4"
}
side_by_side "start-up to mapped window" map_ms ms ""
side_by_side "start-up to first paint" paint_ms ms "<= x0.80"
side_by_side "key at first paint, to its answer drawn" key_ms ms "<= x1.0"
side_by_side "VmRSS after start, settled" rss_kb kB "<= x0.95"
side_by_side "Pss after start, settled" pss_kb kB ""
figure "first Print Summary / a later one" "$(field print_ms "$work/program" | cut -d, -f1 | median)" \
    "later ones, same process" "$(later_prints "$work/program" | median)" ms \
    "$(first_over_later "$work/program" | ratio_of)" "<= x1.1"
echo "   Print Summary timed to: $(field print_end "$work/program" | sort -u | tr '\n' ' ')" \
     "(box: the first box mapped; spool: the document in the scheduler's spool folder)"
echo "   VmRSS settled (no change for 300 ms) at most this long after the key's answer:" \
     "program $(field settle_ms "$work/program" | sort -g | tail -n 1) ms, bare $(field settle_ms "$work/bare" | sort -g | tail -n 1) ms"
for o in "${!others[@]}"; do
    echo "   $o=${others[$o]}, against this program:"
    side_by_side "$o: start-up to mapped window" map_ms ms "" "$o" program "this program"
    side_by_side "$o: start-up to first paint" paint_ms ms "" "$o" program "this program"
    side_by_side "$o: key at first paint" key_ms ms "" "$o" program "this program"
    side_by_side "$o: VmRSS after start, settled" rss_kb kB "" "$o" program "this program"
    figure "$o: first Print Summary / a later one" "" "" "" "" "$(first_over_later "$work/$o" | ratio_of)" ""
done

section "4. CUPS connections before the first Print Summary"
if command -v strace >/dev/null 2>&1; then
    cups_connections() { grep -c -E "cups\\.sock|htons\\(631\\)" "$1" || true; }
    "$probe" --answer-at $answer -- strace -f -qq -e trace=connect -o "$work/connect-start.log" "$program" >/dev/null
    grep 'connect(' "$work/connect-start.log" | sed 's/^[0-9]* */   /' || true
    # The control: the same trace across one Print Summary shows that the check can see one.
    "$probe" --answer-at $answer --prints 1 --keys "$lookup" --read-ms $reading --spool "$work/cups/spool" -- \
        strace -f -qq -e trace=connect -o "$work/connect-print.log" "$program" >/dev/null
    figure "CUPS connections, start to settled" "$(cups_connections "$work/connect-start.log")" \
        "the same across one Print Summary" "$(cups_connections "$work/connect-print.log")" "" "" "0"
else
    echo "strace is not installed (apt-get install strace): the connection check is skipped"
fi

section "All figures"
grep '^FIGURE' "$results" | sed 's/^FIGURE //'
echo "(saved in $results)"
