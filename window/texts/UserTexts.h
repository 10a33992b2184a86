// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// Every text the window shows or tells a screen reader, in one place; an
// '&' marks the access key.

inline constexpr std::string_view kWindowTitle = "Quillmoor Shipping Rates";
inline constexpr std::string_view kFrameTitle = "Select Weight and Zone";
inline constexpr std::string_view kWeightCaption = "Weight";
inline constexpr std::string_view kZoneCaption = "Zone";
inline constexpr std::string_view kChargeCaption = "Charge";
inline constexpr std::string_view kFindRateText = "&FindRate";
inline constexpr std::string_view kClearText = "&Clear";
inline constexpr std::string_view kPrintSummaryText = "&Print Summary";
inline constexpr std::string_view kExitText = "E&xit";

// A list's description for readers: "nothing selected", or "<item> selected".
inline constexpr std::string_view kNothingSelected = "nothing selected";
inline constexpr std::string_view kSelectedAfterItem = " selected";
// Announced after the charge's caption when Clear empties the charge.
inline constexpr std::string_view kClearedAfterCaption = " and choice cleared";

inline constexpr std::string_view kStartedWithoutPrinter = "This window was started without a printer.";

} // namespace quillmoor
