# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Windows: the default printer through the spooler, by Qt's Windows print
# engine, in a DLL the program loads at the first Print Summary.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)

add_library(quillmoor_printing STATIC
    PageFont.h
    ServiceWait.h ServiceWait.cpp
    WindowsPrinter.h WindowsPrinter.cpp)
target_include_directories(quillmoor_printing PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quillmoor_printing PUBLIC quillmoor_report Qt6::Gui PRIVATE Qt6::PrintSupport winspool)
quillmoor_warnings(quillmoor_printing)
quillmoor_strict_qt(quillmoor_printing)

# Beside the program, which looks for it in its own folder.
add_library(quillmoor_printer MODULE WindowsPrinterModuleEntry.cpp)
set_target_properties(quillmoor_printer PROPERTIES
    PREFIX ""
    OUTPUT_NAME quillmoor-printer
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
target_link_libraries(quillmoor_printer PRIVATE quillmoor_printing)
quillmoor_warnings(quillmoor_printer)
quillmoor_strict_qt(quillmoor_printer)
install(TARGETS quillmoor_printer LIBRARY DESTINATION .)
