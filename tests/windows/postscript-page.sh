# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A PostScript job's page as text, for the tests under Wine; source it.
#   postscript_page_text JOB   the page as a PostScript printer draws it, on
#                              the page's own character grid, like page_text
#                              (tests/e2e/summary-page.sh) reads a PDF job
# Wine's PostScript driver downloads each glyph of the TrueType face as a
# Type 1 glyph under the face's own glyph name and shows it by that name at
# a place of its own. Ghostscript runs the job as a printer would, and the
# PDF it makes keeps the names, from which pdftotext knows the characters:
# what is read back is what the job draws, not what the program meant.

_postscript_page_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/summary-page.sh
. "$_postscript_page_dir/../e2e/summary-page.sh"

postscript_page_text() {
    local pdf words status=0
    pdf=$(mktemp) || return 1
    if ! gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$pdf" "$1" >&2; then
        rm -f "$pdf"
        return 1
    fi
    words=$(LC_ALL=C.UTF-8 pdftotext -enc UTF-8 -bbox "$pdf" -) || status=$?
    rm -f "$pdf"
    [ "$status" -eq 0 ] || return 1
    words=$(python3 "$_postscript_page_dir/line-pitch.py" <<<"$words") || return 1
    python3 "$_summary_page_dir/page-text.py" <<<"$words" | nfkc
}
