# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The linker's hardening is a matter of the file format: ELF on Linux, PE on
# Windows. Applies to the targets defined after this is included.
if(WIN32)
    include(HardeningWindows)
else()
    include(HardeningElf)
endif()
