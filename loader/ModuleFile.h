// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <string>

namespace quillmoor {

class PrintTarget;

// What the printer module's file is to the platform: how it is named, and how
// it is opened, checked and loaded. One source file per platform provides it;
// PrinterModule does the rest the same everywhere.

using MakePrinterTarget = PrintTarget *(*)();
using ReadyPrinter = void (*)();

inline constexpr const char *kEntry = "quillmoor_make_printer_target";
// Optional: what only a first print would do, run on the window's thread.
inline constexpr const char *kReadyEntry = "quillmoor_ready_printer";

struct ModuleEntries {
    MakePrinterTarget make = nullptr; // null when it could not be loaded
    ReadyPrinter ready = nullptr;     // null when the module has none
    std::string failure;              // why make is null, from ModuleTexts.h
};

// The cleaned path as the messages name it.
std::string moduleDisplayPath(const QString &cleanPath);

// Opens the file, checks it before the system maps it, loads it and looks up
// both entries. A module loaded is never unloaded: the targets it makes run
// its code. `path` is as moduleDisplayPath() gave it.
ModuleEntries loadModuleFile(const QString &cleanPath, const std::string &path);

} // namespace quillmoor
