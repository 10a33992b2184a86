# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Run by CPack on the built .deb. CPackDeb writes a postinst and a postrm that
# call ldconfig as soon as a shared object sits one folder below /usr/lib, and
# has no switch against it. The printer module there is a private plugin that
# no linker path holds, so the package is rebuilt without the two scripts;
# any other script content stops the build rather than being dropped.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb could not unpack ${package}")
    endif()
    foreach(script postinst postrm)
        set(path "${tree}/DEBIAN/${script}")
        if(NOT EXISTS "${path}")
            continue()
        endif()
        file(STRINGS "${path}" lines)
        list(FILTER lines EXCLUDE REGEX "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|[ \t]*ldconfig|fi|)$")
        if(lines)
            message(FATAL_ERROR "${script} does more than call ldconfig: ${lines}")
        endif()
        file(REMOVE "${path}")
    endforeach()
    execute_process(
        COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package}"
        OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb could not rebuild ${package}")
    endif()
    file(REMOVE_RECURSE "${tree}")
endforeach()
