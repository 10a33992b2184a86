# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sanitizer settings for programs the tests start on a display; source it.
#   sanitizer_slow_unwind   under AddressSanitizer, exports ASAN_OPTIONS with
#                           the slow unwinder for the programs started after it

# Qt's and the system's libraries keep no frame pointers, where the fast
# unwinder stops: a leak on a thread of theirs (Qt's D-Bus connection, its
# desktop services, GTK's and Mesa's start) would show one frame or none, and
# no suppression could name the library it lies in. It costs several times the
# time of each allocation, so the offscreen tests, which meet none of those
# libraries, keep the fast one; a program on a display can afford it.
sanitizer_slow_unwind() {
    case ${ASAN_OPTIONS-} in
    '' | *fast_unwind_on_malloc=*) ;;
    *) export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" ;;
    esac
}
