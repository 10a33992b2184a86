// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "shipping/MainView.h"
#include "shipping/RateTable.h"
#include "shipping/ShipmentLog.h"

#include <string_view>

namespace quillmoor {

inline constexpr std::string_view kMissingDataPrompt = "Please select the weight and zone.";
inline constexpr std::string_view kMissingDataTitle = "Missing Data";
inline constexpr std::string_view kLogFullPrompt = "The shipment log is full: it holds 21 lookups.\n"
                                                   "The charge is shown, but this lookup was not recorded.";
inline constexpr std::string_view kLogFullTitle = "Log Full";

// FindRate: shows the charge for the selected weight class and zone and records it.
void findRate(ShipmentLog &log, const RateTable &rates, MainView &view);

// Clear: withdraws the choice; the log keeps every entry.
void clearSelection(MainView &view);

} // namespace quillmoor
