// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "money/Currency.h"

#include <array>
#include <string_view>

namespace quillmoor {

// Positions of the items in the weight and zone lists.
using WeightClass = int;
using Zone = int;

inline constexpr int kWeightClassCount = 5;
inline constexpr int kZoneCount = 4;

// Nine characters each; the blanks line the texts up in a fixed-pitch font.
inline constexpr std::array<std::string_view, kWeightClassCount> kWeightClassTexts{
    "<=   1 lb", "<=   3 lb", "<=   5 lb", "<=  10 lb", ">   10 lb"};

inline constexpr std::array<std::string_view, kZoneCount> kZoneTexts{"A", "B", "C", "D"};

// The charge for every weight class and zone.
class RateTable {
public:
    // Every cell is zero until this runs.
    void loadRates();

    // Throws std::out_of_range for an index outside the table.
    [[nodiscard]] Currency lookUp(WeightClass weightClass, Zone zone) const;

private:
    std::array<std::array<Currency, kZoneCount>, kWeightClassCount> cells_{};
};

} // namespace quillmoor
