// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The entry point of the printer module on Windows, loaded by PrinterModule.
#include "printing/WindowsPrinter.h"

#include <QtGlobal>

// On the window's thread at each Print Summary: the jobs given up on are
// cancelled as the program ends.
extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *quillmoor_make_printer_target()
{
    quillmoor::WindowsPrinter::installProcessHooks();
    return new quillmoor::WindowsPrinter();
}
