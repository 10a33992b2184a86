// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The entry point of the printer module, loaded by PrinterModule.
#include "printing/CupsPrinter.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *quillmoor_make_printer_target()
{
    return new quillmoor::CupsPrinter();
}
