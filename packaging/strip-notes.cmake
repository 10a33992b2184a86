# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Run by CPack on the staged tree, after its own strip: plain `strip` keeps the
# compiler's .comment and the .note section, which Debian packages leave out.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
        continue()
    endif()
    execute_process(
        COMMAND "${CPACK_QUILLMOOR_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not strip ${file}")
    endif()
endforeach()
