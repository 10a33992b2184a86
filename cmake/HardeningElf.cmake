# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# ELF: full RELRO, the loader binds every symbol at start-up and then makes the
# GOT read-only.
include(CheckPIESupported)
check_pie_supported()
add_link_options(LINKER:-z,relro LINKER:-z,now)
# Checked string and memory functions where the optimiser can see the sizes;
# without optimisation glibc would only warn.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
