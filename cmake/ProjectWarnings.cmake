# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Warnings for the project's own targets only, so a newer third-party header
# cannot get in the way. The presets and CI make them errors
# (CMAKE_COMPILE_WARNING_AS_ERROR); a packager's build does not.
function(quillmoor_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference)
endfunction()

# Qt targets of the product: every text names its encoding (QStringLiteral,
# fromUtf8, fromLatin1); none is converted from or to char* unseen.
function(quillmoor_strict_qt target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()
