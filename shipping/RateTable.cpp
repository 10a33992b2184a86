// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "shipping/RateTable.h"

#include <cstddef>
#include <stdexcept>

namespace quillmoor {

using namespace literals;

namespace {

// One row per zone, "A" first, each listing the weight classes in order.
constexpr std::array<std::array<Currency, kWeightClassCount>, kZoneCount> kRatesByZone{{
    {1_cur, 1.58_cur, 1.71_cur, 2.04_cur, 2.52_cur},
    {1.50_cur, 2_cur, 2.52_cur, 3.12_cur, 3.75_cur},
    {1.65_cur, 2.40_cur, 3.10_cur, 4_cur, 5.10_cur},
    {1.85_cur, 3.05_cur, 4_cur, 5.01_cur, 7.25_cur},
}};

} // namespace

// Turns the table round: the rates are listed by zone, the cells are kept by weight class. Zone 1
// with weight class 2 reads 2.52 from the second row and stores it in cells_[2][1].
void RateTable::loadRates()
{
    for (std::size_t zone = 0; zone < kZoneCount; ++zone)
        for (std::size_t weight = 0; weight < kWeightClassCount; ++weight)
            cells_.at(weight).at(zone) = kRatesByZone.at(zone).at(weight);
}

Currency RateTable::lookUp(WeightClass weightClass, Zone zone) const
{
    // The signs are checked before the casts below: -1 would become a huge index, and operator[]
    // promises no bounds check.
    if (weightClass < 0 || weightClass >= kWeightClassCount || zone < 0 || zone >= kZoneCount)
        throw std::out_of_range("rate table index out of range");
    return cells_[static_cast<std::size_t>(weightClass)][static_cast<std::size_t>(zone)];
}

} // namespace quillmoor
