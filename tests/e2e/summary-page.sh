# shellcheck shell=bash
# The printed summary as text, for end-to-end tests; source it.
#   page_text JOB                 the job's page as text: no page margin, no form
#                                 feed, no trailing blank lines
#   summary_page TOTAL ROW...     the page the program should print; each ROW is
#                                 "WEIGHT|ZONE|PRICE" with the texts as shown

page_text() {
    local text
    # Courier New at 10 points is 6 points a character.
    text=$(LC_ALL=C.UTF-8 pdftotext -enc UTF-8 -fixed 6 "$1" -) || return 1
    awk '{ sub(/\f/, ""); line[NR] = $0
           if ($0 ~ /[^ ]/) { last = NR; match($0, /^ */); if (indent == "" || RLENGTH < indent) indent = RLENGTH } }
         END { for (i = 1; i <= last; i++) print substr(line[i], indent + 1) }' <<<"$text"
}

summary_page() {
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
