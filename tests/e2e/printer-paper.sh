#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2016 # the $ in the charges is the currency sign
# End to end: the page is the queue's own default paper (a PostScript printer
# description offering Letter and A4, the default set with lpadmin -o
# PageSize=...), or on a raw queue, which names none, the user's LC_PAPER.
# A label printer's default is too narrow for the summary's lines: the page
# is the user's regional paper where the queue has it, else the largest it
# has that holds them, and with none the user is told the paper is too small.
# Sizes no paper has (5 x 5 mm, 100 x 100 m) are never used.
# The margins are 20 mm on either paper. A summary taller than the printer's
# printable area goes on over pages: every row on the paper, in order, none
# cut at the edge of the area.
#   printer-paper.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

pt() { awk -v mm="$1" 'BEGIN { printf "%.1f", mm * 72 / 25.4 }'; }

# Every word of the PDF: PAGE WIDTH HEIGHT XMIN YMIN XMAX YMAX, in points.
words() {
    LC_ALL=C pdftotext -bbox "$1" - | awk -F'"' '
        /<page / { page++; w = $2; h = $4 }
        /<word / { printf "%d %.1f %.1f %.1f %.1f %.1f %.1f\n", page, w, h, $2, $4, $6, $8 }'
}

pages() { LC_ALL=C pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

# The first page's size and where its words begin: W H LEFT TOP.
page_start() {
    words "$1" | awk '$1 == 1 { w = $2; h = $3; if (!n++ || $4 < l) l = $4; if (n == 1 || $5 < t) t = $5 }
                      END { if (!n) exit 1; printf "%s %s %.1f %.1f\n", w, h, l, t }'
}

# Words outside the box LEFT TOP RIGHT BOTTOM (points from the page's edges) on any page.
outside() {
    words "$1" | awk -v l="$2" -v t="$3" -v r="$4" -v b="$5" '
        $4 < l - 0.6 || $5 < t - 0.6 || $6 > $2 - r + 0.6 || $7 > $3 - b + 0.6 { print; n++ } END { exit n > 0 }'
}

# A job to queue $1 of the summary so far; prints the job's file.
print_to() {
    local queue=$1 before id
    cups_set_default "$queue"
    before=$(cups_last_job_id)
    x_key alt+p
    id=$(cups_wait_new_job 30 "$before") || fail "$queue: Print Summary sent no job"
    cups_wait_job_file 30 "$id" || fail "$queue: job $id did not complete"
}

rows=()
cents=0
weights=('<=   1 lb' '<=   3 lb' '<=   5 lb' '<=  10 lb' '>   10 lb')
zones=(A B C D)
# W Z CENTS: the rates the other tests know.
rates=("1 1 200" "0 0 100" "4 3 725" "2 2 310" "3 1 312" "0 3 185" "4 0 252" "1 2 240" "1 0 158")

# look_up W Z CENTS from the zone list, which keeps the focus; Esc clears first.
look_up() {
    find_rate "$1" "$2"
    rows+=("${weights[$1]}|${zones[$2]}|\$$(printf '%d.%02d' $(($3 / 100)) $(($3 % 100)))")
    cents=$(($3 + cents))
}

expected_page() { summary_page "$(printf '$%d.%02d' $((cents / 100)) $((cents % 100)))" "${rows[@]}"; }

cups_start "$work/cups"
cups_add_raw_queue raw
cups_add_ppd_queue a4 "$e2e_dir/data/printer-papers.ppd"
cups_add_ppd_queue letter "$e2e_dir/data/printer-papers.ppd"
cups_add_ppd_queue short-a4 "$e2e_dir/data/printer-short.ppd"
cups_add_ppd_queue short-letter "$e2e_dir/data/printer-short.ppd"
cups_add_ppd_queue labels "$e2e_dir/data/printer-labels.ppd"
cups_add_ppd_queue sheets "$e2e_dir/data/printer-sheets.ppd"
cups_add_ppd_queue absurd "$e2e_dir/data/printer-absurd.ppd"
for queue in a4 short-a4 letter short-letter; do
    size=A4
    [ "${queue#*letter}" = "$queue" ] || size=Letter
    _pcups_c lpadmin -p "$queue" -o "PageSize=$size" || fail "lpadmin -o PageSize=$size on $queue failed"
done
x_start "$work"

# A raw queue under two regions: LC_PAPER decides, not the language; a queue
# whose default label is too narrow, with A4 and Legal among its sizes, and
# one whose default and largest sizes are absurd, with A4 besides.
# QUEUE | ENVIRONMENT | page W H in points
raw_cases=(
    "raw|LANG=de_DE.UTF-8|595.0 842.0"
    "raw|LANG=en_US.UTF-8|612.0 792.0"
    "raw|LANG=en_US.UTF-8 LC_PAPER=de_DE.UTF-8|595.0 842.0"
    "sheets|LANG=de_DE.UTF-8|595.0 842.0"
    "sheets|LANG=en_US.UTF-8|612.0 1008.0"
    "absurd|LANG=en_US.UTF-8|595.0 842.0"
)
for entry in "${raw_cases[@]}"; do
    IFS='|' read -r queue environment paper <<<"$entry"
    # shellcheck disable=SC2086 # the environment is words
    x_launch env -u LC_ALL -u LC_PAPER -u LANG $environment "$program"
    x_key Tab Tab Tab Tab Down Down Tab Down Down Return # "<=   3 lb", "B"
    job=$(print_to "$queue")
    read -r w h l t <<<"$(page_start "$job")" || fail "$queue under $environment: no words on the page"
    echo "$queue under $environment: page $w x $h pt"
    [ "$w $h" = "$paper" ] || fail "$queue under $environment: the page is $w x $h pt, not $paper"
    outside "$job" "$(pt 20)" "$(pt 20)" "$(pt 20)" "$(pt 20)" >&2 ||
        fail "$queue under $environment: words outside the 20 mm margins (above)"
    case $environment in
        LANG=en_US*)
            rows=("<=   3 lb|B|\$2.00")
            cents=200
            expected_page >"$work/expected.txt"
            page_text "$job" >"$work/actual.txt"
            diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "$queue under $environment: the text differs (above)"
            ;;
    esac
    x_key alt+x
    x_wait_exit 10 || fail "$environment: the program did not end on Alt+X"
done

rows=()
cents=0

# Letter and A4 from the printer's description, then a summary of 21 rows
# (the most the log holds) on a printable area 65 mm tall.
X_APP_STDERR=$log QT_LOGGING_RULES="quillmoor.messages.info=true" LC_ALL=en_US.UTF-8 x_launch "$program"
x_key Tab Tab Tab Tab Tab # FindRate to the zone list
read -r weight zone price <<<"${rates[0]}"
look_up "$weight" "$zone" "$price"
# QUEUE | page W H | printable area's margins in mm: LEFT TOP RIGHT BOTTOM
cases=(
    "a4|595.0 842.0|20 20 20 20"
    "letter|612.0 792.0|20 20 20 20"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r queue paper margins <<<"$entry"
    job=$(print_to "$queue")
    expected_page >"$work/expected.txt"
    page_text "$job" >"$work/actual.txt"
    diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "$queue: the printed text differs (above)"
    read -r w h l t <<<"$(page_start "$job")" || fail "$queue: no words on the page"
    echo "$queue: page $w x $h pt, text from ($l, $t)"
    [ "$w $h" = "$paper" ] || fail "$queue: the page is $w x $h pt, not $paper"
    read -r left top right bottom <<<"$margins"
    awk -v l="$l" -v m="$(pt "$left")" 'BEGIN { exit !(l - m < 0.6 && m - l < 0.6) }' ||
        fail "$queue: the text starts $l pt from the left, not $left mm"
    outside "$job" "$(pt "$left")" "$(pt "$top")" "$(pt "$right")" "$(pt "$bottom")" >&2 ||
        fail "$queue: words within the $margins mm margins (above)"
done

# Labels alone: told, and nothing printed.
cups_set_default labels
before=$(cups_last_job_id)
mark=$(log_mark)
x_key alt+p
wait_message "$mark" || fail "labels: no message"
said=$(log_since "$mark")
echo "labels: $said"
grep -Fq "The printer's paper is too small for the summary" <<<"$said" || fail "labels: the box says: $said"
x_answer '^Error$' || fail "labels: no Error box"
[ "$(cups_last_job_id)" -eq "$before" ] || fail "labels: a job was sent"

for ((i = 1; i < 21; i++)); do
    read -r weight zone price <<<"${rates[i % ${#rates[@]}]}"
    look_up "$weight" "$zone" "$price"
done
# QUEUE | page W H | printable area's margins in mm: LEFT TOP RIGHT BOTTOM
short_cases=(
    "short-a4|595.0 842.0|20 20.1 20 211.7"
    "short-letter|612.0 792.0|20 20.1 20 194.0"
)
for entry in "${short_cases[@]}"; do
    IFS='|' read -r queue paper margins <<<"$entry"
    job=$(print_to "$queue")
    # Blank lines at the top of a page are not text; every other line must be there, in order.
    expected_page | grep -v '^$' >"$work/expected.txt"
    page_text "$job" | grep -v '^$' >"$work/actual.txt" || true
    diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "$queue: the printed lines differ (above)"
    n=$(pages "$job")
    echo "$queue: $n pages"
    [ "$n" -ge 2 ] || fail "$queue: 28 lines on $n page, 65 mm tall"
    read -r w h _ <<<"$(page_start "$job")"
    [ "$w $h" = "$paper" ] || fail "$queue: the page is $w x $h pt, not $paper"
    read -r left top right bottom <<<"$margins"
    outside "$job" "$(pt "$left")" "$(pt "$top")" "$(pt "$right")" "$(pt "$bottom")" >&2 ||
        fail "$queue: words outside the printable area (above)"
done

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
echo "e2e printer paper: OK"
