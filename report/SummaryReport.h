// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"
#include "shipping/MainView.h"
#include "shipping/ShipmentLog.h"

#include <string_view>

namespace quillmoor {

inline constexpr std::string_view kNoDataPrompt = "No data to summarize";
inline constexpr std::string_view kErrorTitle = "Error";
inline constexpr std::string_view kSummaryFontFace = "Courier New";
inline constexpr std::string_view kTotalCaption = "Total Shipping Charges: ";

// Print Summary: the log and its total on the printer. Reads the log, never
// changes it; a printer failure is reported to the user through the view.
void printSummary(const ShipmentLog &log, PrintTarget &printer, MainView &view);

} // namespace quillmoor
