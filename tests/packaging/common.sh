# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Helpers shared by the packaging checks; source it. Each check counts its
# failures and reports them all before it exits.

failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# The value of KEY in the [Desktop Entry] group of FILE.
desktop_value() {
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 {
            print substr($0, length(key) + 2)
            exit
        }' "$1"
}

# Prints what an AppStream validator reported beyond the one pedantic hint the
# mandated mixed-case id always draws.
appstream_issues() {
    grep -E '^[[:space:]]*[EWIPU]: ' "$1" |
        grep -Ev '^[[:space:]]*P: [^ ]*: cid-contains-uppercase-letter ' || true
}
