#pragma once

#include "PrintTarget.h"

#include <memory>

namespace quillmoor {

// The default-printer target lives in a module of its own, loaded on the first
// Print Summary, so that Qt's print support and libcups cost nothing at start.
// If the module cannot be loaded, the target says so when printing starts.
std::unique_ptr<PrintTarget> makeDefaultPrinterTarget();

} // namespace quillmoor
