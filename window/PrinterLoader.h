#pragma once

#include "PrintTarget.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace quillmoor {

// Makes the printer for one Print Summary.
using PrintTargetFactory = std::function<std::unique_ptr<PrintTarget>()>;

// The default-printer target lives in a module of its own, loaded on the first
// Print Summary, so that Qt's print support and libcups cost nothing at start.
// Whoever starts the window names the module: the program its own, tests theirs
// or none, so that no test can reach a real printer by accident. If the module
// cannot be loaded, the target says so when printing starts.
PrintTargetFactory printerModule(const QString &path);

// A printer that fails as soon as printing starts, telling why.
std::unique_ptr<PrintTarget> unavailablePrinter(std::string why);

} // namespace quillmoor
