#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Builds the benchmarks and runs them all; every figure is printed next to
# its baseline on a "FIGURE what | figure | baseline | baseline figure | ratio"
# line, and all of them again at the end. bench/figures-table.sh turns the
# saved lines into the table of docs/performance.md.
#   bash bench/run.sh BUILD_DIR            (make bench: BUILD_DIR=build/default)
# BENCH_RUNS=N sets the launches per start-up figure (default 21, median kept);
# BENCH_OTHER_PROGRAM=PATH adds another build of the program to the start-up figures.
# Needs Xvfb, xdotool, cupsd and lpadmin, strace for the CUPS connection
# check and valgrind for the instruction count (all in make deps); either
# check is skipped without its tool.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${BENCH_RUNS:-21}
bin=$build/bench
program=$build/app/quillmoor-shipping-rates

cmake --build "$build" --target bench_core bench_window bench_print bench_bare_window quillmoor-shipping-rates
probe=""
if cmake --build "$build" --target bench_startup_probe >/dev/null 2>&1; then
    probe=$bin/bench_startup_probe
fi

# shellcheck source=tests/support/private-cups.sh
. "$here/tests/support/private-cups.sh"
# shellcheck source=tests/e2e/x-session.sh
. "$here/tests/e2e/x-session.sh"

work=$(mktemp -d)
results=$build/bench-results.txt
cleanup() {
    x_stop
    cups_stop
    rm -rf "$work"
}
trap cleanup EXIT
exec > >(tee "$results") 2>&1

section() { printf '\n==== %s ====\n' "$*"; }

# Median of the numbers on stdin, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }'; }
# key=value field of probe lines on stdin
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

# figure WHAT VALUE BASELINE-LABEL BASELINE UNIT, in the form SideBySide.h prints
figure() {
    awk -v what="$1" -v f="$2" -v bl="$3" -v b="$4" -v unit="$5" 'BEGIN {
        r = (b + 0 != 0) ? f / b : 0
        ratio = (r > 1 && r <= 2) ? sprintf("x%.3g (+%.0f %%)", r, (r - 1) * 100) : (b + 0 != 0) ? sprintf("x%.3g", r) : ""
        printf "FIGURE %-44s | %-14s | %-30s | %-14s | %s\n", what, f " " unit, bl, b " " unit, ratio }'
}
# The figure of the FIGURE lines on stdin that name WHAT, without its unit.
figure_value() { awk -F' *[|] *' -v what="$1" '$1 ~ "^FIGURE " what { split($2, v, " "); print v[1] }'; }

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

section "1. findRate + formatCurrency on the core (en_US.UTF-8)"
"$bin/bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
if command -v valgrind >/dev/null 2>&1; then
    # Instructions do not vary with the machine's load the way nanoseconds do.
    calls=10000
    valgrind --tool=callgrind --callgrind-out-file="$work/core.callgrind" --toggle-collect='quillmoor::findRate(*' \
        "$bin/bench_core" --calls-only=$calls >/dev/null 2>&1
    inclusive() {
        callgrind_annotate --inclusive=yes "$work/core.callgrind" 2>/dev/null |
            awk -v what="$1" '!found && index($0, what) { gsub(",", "", $1); print $1; found = 1 }'
    }
    total=$(($(inclusive "PROGRAM TOTALS") / calls))
    figure "instructions per findRate call (callgrind)" "$total" "" "" ""
    figure "  of it formatCurrency" "$(($(inclusive ":quillmoor::formatCurrency") / calls))" "findRate call" "$total" ""
    figure "  of it money_put" "$(($(inclusive "money_put<wchar_t") / calls))" "findRate call" "$total" ""
    figure "  of it malloc + free" "$((($(inclusive "malloc.c:malloc ") + $(inclusive "malloc.c:free ")) / calls))" \
        "findRate call" "$total" ""
fi

section "1b. the same under de_DE.UTF-8"
LC_ALL=de_DE.UTF-8 "$bin/bench_core" --benchmark_filter='BM_FindRate$|BM_FormatCurrency$|BM_Baseline'

section "2. FindRate through the real window; frmMail construction (offscreen)"
QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$bin/bench_window" --benchmark_filter=-BM_FirstShow \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

section "3a. First window of a fresh process, construction to painted (offscreen, $runs processes each)"
: >"$work/first-frmMail"
: >"$work/first-bare"
for _ in $(seq "$runs"); do
    for kind in frmMail bare; do
        QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$bin/bench_window" --benchmark_filter="BM_FirstShow/$kind/" 2>/dev/null |
            figure_value "$kind first show in process" >>"$work/first-$kind"
    done
done
figure "frmMail first show, median" "$(median <"$work/first-frmMail")" "bare QWidget first show" \
    "$(median <"$work/first-bare")" ms
echo "   ranges: frmMail $(range <"$work/first-frmMail") ms, bare $(range <"$work/first-bare") ms"

# A private scheduler before any launch: CUPS_SERVER then names its socket,
# so a connection to CUPS at start-up would show in the trace below.
cups_start "$work/cups"
cups_add_raw_queue quillmoor
cups_set_default quillmoor
export QUILLMOOR_BENCH_CUPS_SPOOL="$work/cups/spool"

x_start "$work"
export QT_QPA_PLATFORM=xcb

if [ -n "$probe" ]; then
    section "3b/4. Start-up to a mapped window under Xvfb, and memory 0.5 s later ($runs launches each, interleaved)"
    variants=(program bare bare_label bare_label_printlibs)
    # Another build of the program (a change under trial, say) measured alongside.
    if [ -n "${BENCH_OTHER_PROGRAM:-}" ]; then
        variants+=(other)
    fi
    launch() {
        case $1 in
            program) "$probe" -- "$program" ;;
            other) "$probe" -- "$BENCH_OTHER_PROGRAM" ;;
            bare) "$probe" -- "$bin/bench_bare_window" ;;
            bare_label) "$probe" -- "$bin/bench_bare_window" --label ;;
            # The libraries the program links for printing alone, loaded into the labelled window.
            bare_label_printlibs) "$probe" -- env LD_PRELOAD=libQt6PrintSupport.so.6:libcups.so.2 \
                "$bin/bench_bare_window" --label ;;
        esac
    }
    for v in "${variants[@]}"; do
        launch "$v" >/dev/null # warm the file cache
        : >"$work/start-$v"
    done
    for _ in $(seq "$runs"); do
        for v in "${variants[@]}"; do
            launch "$v" >>"$work/start-$v"
        done
    done
    m() { field "$2" <"$work/start-$1" | median; }
    figure "start-up to mapped window" "$(m program map_ms)" "bare QWidget window" "$(m bare map_ms)" ms
    echo "   ranges: program $(field map_ms <"$work/start-program" | range) ms," \
         "bare $(field map_ms <"$work/start-bare" | range) ms"
    figure "start-up to mapped window" "$(m program map_ms)" "bare window + one QLabel" "$(m bare_label map_ms)" ms
    figure "bare + QLabel + print libraries: start-up" "$(m bare_label_printlibs map_ms)" "bare window + one QLabel" \
        "$(m bare_label map_ms)" ms
    # On-CPU time until the map: what the start-up costs, less the machine's other load.
    figure "CPU time to mapped window" "$(m program cpu_ms)" "bare QWidget window" "$(m bare cpu_ms)" ms
    echo "   breakdown, CPU medians: bare $(m bare cpu_ms) ms; + QLabel $(m bare_label cpu_ms) ms;" \
         "+ print libraries $(m bare_label_printlibs cpu_ms) ms; program $(m program cpu_ms) ms;" \
         "time runnable but waiting for a CPU, program $(m program runqueue_ms) ms, bare $(m bare runqueue_ms) ms"
    figure "VmRSS after start-up" "$(m program rss_kb)" "bare QWidget window" "$(m bare rss_kb)" kB
    figure "VmRSS after start-up" "$(m program rss_kb)" "bare window + one QLabel" "$(m bare_label rss_kb)" kB
    figure "bare + QLabel + print libraries: VmRSS" "$(m bare_label_printlibs rss_kb)" "bare window + one QLabel" \
        "$(m bare_label rss_kb)" kB
    figure "  of it RssAnon (heap, stacks)" "$(m program rss_anon_kb)" "bare QWidget window" "$(m bare rss_anon_kb)" kB
    figure "  of it RssFile (code, fonts)" "$(m program rss_file_kb)" "bare QWidget window" "$(m bare rss_file_kb)" kB
    # Pss depends on what else maps the same libraries at that moment.
    figure "Pss after start-up" "$(m program pss_kb)" "bare QWidget window" "$(m bare pss_kb)" kB
    echo "   breakdown, VmRSS medians: bare $(m bare rss_kb) kB; + QLabel $(m bare_label rss_kb) kB;" \
         "+ print libraries $(m bare_label_printlibs rss_kb) kB; program $(m program rss_kb) kB"
    figure "shared objects mapped" "$(m program shared_objects)" "bare QWidget window" "$(m bare shared_objects)" ""
    if [ -n "${BENCH_OTHER_PROGRAM:-}" ]; then
        echo "   BENCH_OTHER_PROGRAM=$BENCH_OTHER_PROGRAM:"
        figure "other: start-up to mapped window" "$(m other map_ms)" "this program" "$(m program map_ms)" ms
        figure "other: CPU time to mapped window" "$(m other cpu_ms)" "this program" "$(m program cpu_ms)" ms
        figure "other: VmRSS after start-up" "$(m other rss_kb)" "this program" "$(m program rss_kb)" kB
        figure "other: CPU time to mapped window" "$(m other cpu_ms)" "bare + one QLabel" "$(m bare_label cpu_ms)" ms
        figure "other: start-up to mapped window" "$(m other map_ms)" "bare + one QLabel" "$(m bare_label map_ms)" ms
        echo "   other: shared objects $(m other shared_objects), libQt6PrintSupport.so=$(m other libQt6PrintSupport)," \
             "libcups.so=$(m other libcups), libcupsprintersupport.so=$(m other libcupsprintersupport)"
    fi

    section "3c. Print-only code before Print Summary is pressed"
    print_libraries() { echo $(($(m "$1" libcupsprintersupport) + $(m "$1" libQt6PrintSupport) + $(m "$1" libcups))); }
    echo "mapped at start-up (1 = in /proc/PID/maps), program: libcupsprintersupport.so=$(m program libcupsprintersupport)," \
         "libQt6PrintSupport.so=$(m program libQt6PrintSupport), libcups.so=$(m program libcups)"
    # The baseline, which maps two of them, shows that the check can see them.
    figure "print-only libraries mapped at start (of 3)" "$(print_libraries program)" \
        "bare + QLabel + print libraries" "$(print_libraries bare_label_printlibs)" ""
    if command -v strace >/dev/null 2>&1; then
        "$probe" -- strace -f -qq -e trace=connect -o "$work/connect-start.log" "$program" >/dev/null
        cups_lines=$(grep -c -E "cups\\.sock|htons\\(631\\)" "$work/connect-start.log" || true)
        echo "connect() calls from start to the shown window: $(grep -c 'connect(' "$work/connect-start.log" || true)," \
             "to the CUPS scheduler ($CUPS_SERVER or port 631): $cups_lines"
        grep 'connect(' "$work/connect-start.log" | sed 's/^[0-9]* */   /' || true

        # The check can see a connection: the same trace across a Print Summary.
        strace -f -qq -e trace=connect -o "$work/connect-print.log" "$program" &
        tracer=$!
        X_APP_WINDOW=$(x_wait_window '^Quillmoor Shipping Rates$')
        app=$(ps -o pid= --ppid "$tracer" | tr -d ' ')
        xdotool windowfocus --sync "$X_APP_WINDOW"
        x_key Tab Tab Tab Tab Down Tab Down Return alt+p
        cups_wait_job_file 30 >/dev/null
        printed_maps=$(grep -c libcupsprintersupport.so "/proc/$app/maps" || true)
        kill "$app"
        wait "$tracer" || true
        # The control shows that the check can fail.
        figure "CUPS connections, start to shown window" "$cups_lines" "the same across one Print Summary" \
            "$(grep -c -E "cups\\.sock|htons\\(631\\)" "$work/connect-print.log" || true)" ""
        echo "control, after one Print Summary: libcupsprintersupport.so mappings $printed_maps"
    else
        echo "strace is not installed (apt-get install strace): the connection check is skipped"
    fi
else
    echo "bench_startup_probe was not built (no xcb headers): start-up and memory figures skipped"
fi

section "5. Print Summary of a full log (21 entries) to a private raw queue (offscreen)"
unset QT_QPA_PLATFORM
jobs_before=$(LC_ALL=C lpstat -W all -o | wc -l)
QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$bin/bench_print" --benchmark_filter=-BM_PrintSummaryFirstPress
: >"$work/first-press"
for _ in $(seq "$runs"); do
    QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$bin/bench_print" --benchmark_filter=BM_PrintSummaryFirstPress 2>/dev/null |
        figure_value "Print Summary first press" >>"$work/first-press"
done
jobs_after=$(LC_ALL=C lpstat -W all -o | wc -l)
warm=$(figure_value "Print Summary press, warm" <"$results" | tail -n 1)
figure "Print Summary first press, median" "$(median <"$work/first-press")" "a later press, same process" "$warm" ms
echo "   range of first presses: $(range <"$work/first-press") ms over $(wc -l <"$work/first-press") processes;" \
     "jobs the scheduler took during this section: $((jobs_after - jobs_before))"

section "All figures"
grep '^FIGURE' "$results" | sed 's/^FIGURE //'
echo "(saved in $results)"
