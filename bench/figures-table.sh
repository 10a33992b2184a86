#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Turns the FIGURE lines a bench run saved into the markdown table of
# docs/performance.md, headed by the machine and commit they come from.
#   bash bench/figures-table.sh RESULTS            prints the table
#   bash bench/figures-table.sh RESULTS PAGE       puts it into PAGE, between
#                                                  the two "figures" markers
# RESULTS is BUILD_DIR/bench-results.txt, as bench/run.sh writes it.
set -euo pipefail

results=${1:?usage: bench/figures-table.sh RESULTS [PAGE]}
page=${2:-}
begin='<!-- figures: written by bench/figures-table.sh -->'
end='<!-- end of figures -->'

machine_line() {
    awk -F': ' '
        /^==== Machine ====/ { on = 1; next }
        /^====/ { on = 0 }
        on && $1 == "nproc" { cores = $2 }
        on && $1 == "CPU" { cpu = $2 }
        on && $1 == "memory" { memory = $2 }
        on && $1 == "kernel" { kernel = $2 }
        on && /^Qt: / { sub(/^Qt: /, ""); libs = $0 }
        on && /^commit: / { split($0, f, /(, )?[a-z]+: /); commit = f[2]; runs = f[3]; day = f[4] }
        END {
            printf "Measured on %s at commit %s, %s launches of each program, alternated; %s cores of %s, %s, kernel %s; Qt %s.\n",
                day, commit, runs, cores, cpu, memory, kernel, libs }
    ' "$1"
}

table() {
    machine_line "$results"
    echo
    echo '| figure | measured | baseline | its figure | ratio (range) | target |'
    echo '|---|---|---|---|---|---|'
    awk -F'|' '/^FIGURE / {
        sub(/^FIGURE /, "", $1)
        for (i = 1; i <= 6; ++i) gsub(/^ +| +$/, "", $i)
        printf "| %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6 }' "$results"
}

if [ -z "$page" ]; then
    table
    exit 0
fi
if ! grep -qxF "$begin" "$page" || ! grep -qxF "$end" "$page"; then
    echo "figures-table.sh: $page has no \"$begin\" ... \"$end\" block" >&2
    exit 1
fi
generated=$(mktemp)
trap 'rm -f "$generated"' EXIT
table >"$generated"
awk -v begin="$begin" -v end="$end" -v file="$generated" '
    $0 == begin { print; while ((getline line < file) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip' "$page" >"$page.new"
mv "$page.new" "$page"
