// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The entry point of the printer module on Windows, loaded by PrinterModule.
#include "printing/WindowsPrinter.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *quillmoor_make_printer_target()
{
    return new quillmoor::WindowsPrinter();
}
