# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# 64-bit Windows with Debian's MinGW-w64. The posix thread model: the
# win32 one has no std::thread or std::jthread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLMOOR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLMOOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMOOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMOOR_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${QUILLMOOR_MINGW_TRIPLET}-objdump)

# Windows libraries come from MinGW's own root and the prefixes named in
# CMAKE_PREFIX_PATH (Qt and GoogleTest for Windows), never from the machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUILLMOOR_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
