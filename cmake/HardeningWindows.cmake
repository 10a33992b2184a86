# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# PE: loaded at a random address anywhere in the 64-bit space (ASLR with
# high-entropy VA), data never executable (DEP). Recent binutils set these
# by default; named here so that an older linker cannot drop them unseen.
# RELRO has no PE counterpart: the import table is written by the loader
# alone. _FORTIFY_SOURCE would need MinGW's libssp beside every program.
add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
