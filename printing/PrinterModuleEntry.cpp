// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The entry point of the printer module, loaded by PrinterModule.
#include "printing/CupsPrinter.h"

#include <QtGlobal>

// On the window's thread at each Print Summary: the module's hooks in the
// process, and the window's credentials dialog, if any, as what a service
// asking for a password gets.
extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *quillmoor_make_printer_target()
{
    quillmoor::CupsPrinter::installProcessHooks();
    quillmoor::CupsPrinter::askCredentialsOfTheWindow();
    return new quillmoor::CupsPrinter();
}

// Run once on the window's thread while it is idle, before the first Print
// Summary; connects to nothing.
extern "C" Q_DECL_EXPORT void quillmoor_ready_printer()
{
    quillmoor::CupsPrinter::installProcessHooks();
    quillmoor::CupsPrinter::readyFirstPrint();
}
