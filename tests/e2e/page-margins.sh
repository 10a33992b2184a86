#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2016 # the $ in the charges is the currency sign
# End to end: where the summary lies on the printed page. A raw queue names
# no paper or margins: the page is the region's paper (Letter under en_US)
# with 20 mm on every side. A printer that cannot print as close to the edge
# gets its own margins where they are wider. The text stays the same.
#   page-margins.sh PROGRAM
set -euo pipefail
program=$1
# shellcheck source=tests/e2e/e2e-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e-session.sh"

# The page's size and the box around all its words, in points: W H LEFT TOP RIGHT BOTTOM.
text_box() {
    LC_ALL=C pdftotext -bbox "$1" - | awk -F'"' '
        /<page / { w = $2; h = $4 }
        /<word / { if (n++ == 0 || $2 < l) l = $2; if (n == 1 || $4 < t) t = $4
                   if ($6 > r) r = $6; if ($8 > b) b = $8 }
        END { if (!n) exit 1; printf "%.1f %.1f %.1f %.1f %.1f %.1f\n", w, h, l, t, r, b }'
}

mm() { awk -v mm="$1" 'BEGIN { printf "%.1f", mm * 72 / 25.4 }'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a - b < 0.6 && b - a < 0.6) }'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b - 0.6) }'; }

cups_start "$work/cups"
cups_add_raw_queue raw
cups_add_ppd_queue margins "$e2e_dir/data/printer-margins.ppd"
cups_set_default raw
x_start "$work"
LC_ALL=en_US.UTF-8 x_launch "$program"
x_key Tab Tab Tab Tab Down Down Tab Down Down Return # "<=   3 lb", "B": $2.00
summary_page '$2.00' '<=   3 lb|B|$2.00' >"$work/expected.txt"

# QUEUE | paper W H | left margin (mm) | top margin, least right and bottom margins (mm)
cases=(
    "raw|612.0 792.0|20|20 20 20"
    "margins|595.0 842.0|30|35 20 25"
)
# Three blank lines come first, so the words begin the same way below every top margin.
first_offset=""
for entry in "${cases[@]}"; do
    IFS='|' read -r queue paper left least <<<"$entry"
    read -r top right bottom <<<"$least"
    cups_set_default "$queue"
    before=$(cups_last_job_id)
    x_key alt+p
    id=$(cups_wait_new_job 30 "$before") || fail "$queue: Print Summary sent no job"
    job=$(cups_wait_job_file 30 "$id") || fail "$queue: job $id did not complete"
    page_text "$job" >"$work/actual.txt"
    diff -u "$work/expected.txt" "$work/actual.txt" >&2 || fail "$queue: the printed text differs (above)"
    read -r w h l t r b <<<"$(text_box "$job")" || fail "$queue: no words on the page"
    echo "$queue: page $w x $h pt, text from ($l, $t) to ($r, $b)"
    [ "$w $h" = "$paper" ] || fail "$queue: the page is $w x $h pt, not $paper"
    near "$l" "$(mm "$left")" || fail "$queue: the text starts at $l pt, not $left mm ($(mm "$left") pt) from the left"
    offset=$(awk -v t="$t" -v m="$(mm "$top")" 'BEGIN { printf "%.1f", t - m }')
    at_least "$offset" 0 || fail "$queue: the text begins $t pt from the top, within $top mm"
    first_offset=${first_offset:-$offset}
    near "$offset" "$first_offset" ||
        fail "$queue: the text begins $offset pt below a $top mm margin, $first_offset pt below the first one"
    at_least "$(awk -v w="$w" -v r="$r" 'BEGIN { print w - r }')" "$(mm "$right")" ||
        fail "$queue: the text ends $r pt from the left, within $right mm of the right edge"
    at_least "$(awk -v h="$h" -v b="$b" 'BEGIN { print h - b }')" "$(mm "$bottom")" ||
        fail "$queue: the text reaches $b pt, within $bottom mm of the bottom"
done

x_key alt+x
x_wait_exit 10 || fail "the program did not end on Alt+X"
echo "e2e page margins: OK"
