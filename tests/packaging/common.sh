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
# mandated mixed-case id always draws. A validator older than AppStream 1.0
# (Debian 12 has 0.16) does not know the <developer> element that 1.0 puts in
# place of the deprecated <developer_name>; only that one tag is let pass, and
# only there: no spelling of the developer is clean for both.
appstream_issues() {
    local known_before_1_0='^$'
    case $(appstreamcli --version 2>/dev/null | sed -n 's/^AppStream version: //p') in
    0.*) known_before_1_0='^[[:space:]]*I: [^ ]*: unknown-tag developer$' ;;
    esac
    grep -E '^[[:space:]]*[EWIPU]: ' "$1" |
        grep -Ev '^[[:space:]]*P: [^ ]*: cid-contains-uppercase-letter ' |
        grep -Ev -- "$known_before_1_0" || true
}
