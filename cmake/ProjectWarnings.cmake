# Warnings for the project's own targets only, so a newer third-party header
# cannot get in the way. The presets and CI make them errors
# (CMAKE_COMPILE_WARNING_AS_ERROR); a packager's build does not.
function(quillmoor_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference)
endfunction()
