// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace quillmoor {

// Every sentence the rate commands show the user, in one place.

inline constexpr std::string_view kMissingDataPrompt = "Please select the weight and zone.";
inline constexpr std::string_view kMissingDataTitle = "Missing Data";
inline constexpr std::string_view kLogFullPrompt = "The shipment log is full: it holds 21 lookups.\n"
                                                   "The charge is shown, but this lookup was not recorded.";
inline constexpr std::string_view kLogFullTitle = "Log Full";

} // namespace quillmoor
