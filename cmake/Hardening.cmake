# Full RELRO: the loader binds every symbol at start-up and then makes the
# GOT read-only. Applies to the targets defined after this is included.
include(CheckPIESupported)
check_pie_supported()
add_link_options(LINKER:-z,relro LINKER:-z,now)
