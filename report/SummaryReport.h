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
inline constexpr std::string_view kNotPrinted = "The summary could not be printed.";
inline constexpr std::string_view kPrintingNotice = "Sending the summary to the printer. Please wait.";
inline constexpr std::string_view kHandedOver = "The summary was handed to the printer";
inline constexpr std::string_view kMayHavePrinted =
    "The summary may have been printed: check the printer before printing again.";

// Print Summary: the log and its total on the printer. Reads the log, never
// changes it; a printer failure is reported to the user through the view,
// which is busy while the printer is asked and announces the handing over.
void printSummary(const ShipmentLog &log, PrintTarget &printer, MainView &view);

} // namespace quillmoor
