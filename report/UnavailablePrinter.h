// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <memory>
#include <string>

namespace quillmoor {

// A printer that fails as soon as printing starts, telling why: where no
// printer could be made, Print Summary still says so in its own words.
std::unique_ptr<PrintTarget> unavailablePrinter(std::string why);

} // namespace quillmoor
