# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The printed summary as text, for end-to-end tests; source it.
#   page_text JOB                 the job's page as text on the page's own
#                                 character grid (page-text.py): no page margin,
#                                 no blank lines before or after the words
#   summary_page TOTAL ROW...     the page the program should print; each ROW is
#                                 "WEIGHT|ZONE|PRICE" with the texts as shown
#   page_boxes JOB                how many characters the job draws as the
#                                 missing-glyph box
# Both texts come in Unicode compatibility form (NFKC): what a PDF reader
# recovers of a character depends on the font that drew it ("\uffe5" or "\u00a5").

_summary_page_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# stdin to stdout in NFKC.
nfkc() { python3 -c 'import sys, unicodedata; sys.stdout.write(unicodedata.normalize("NFKC", sys.stdin.read()))'; }

page_text() {
    local words
    words=$(LC_ALL=C.UTF-8 pdftotext -enc UTF-8 -bbox "$1" -) || return 1
    python3 "$_summary_page_dir/page-text.py" <<<"$words" | nfkc
}

page_boxes() {
    local plain
    plain=$(mktemp) || return 1
    # Qt embeds a subset of each font and shows one glyph a time; glyph 0 of
    # any font is its box.
    if ! qpdf --qdf --object-streams=disable "$1" "$plain"; then
        rm -f "$plain"
        return 1
    fi
    LC_ALL=C grep -a -o -E '<([0-9a-fA-F]{4})+> Tj' "$plain" | grep -c -E '<([0-9a-fA-F]{4})*0000' || true
    rm -f "$plain"
}

summary_page() { _summary_page "$@" | nfkc; }

_summary_page() {
    local total=$1 row weight zone price
    shift
    # Items start at 14-character columns; the caption takes two of them.
    printf '%-14s%-14s%s\n\n' Weight Zone Price
    for row in "$@"; do
        IFS='|' read -r weight zone price <<<"$row"
        printf '%-14s%-14s%s\n' "$weight" "$zone" "$price"
    done
    printf '\n%-28s%s\n' 'Total Shipping Charges:' "$total"
}
