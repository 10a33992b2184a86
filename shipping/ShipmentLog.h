// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "money/Currency.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillmoor {

// One looked-up shipment. An unused slot holds two empty texts and zero.
struct ShipmentRecord {
    std::string zoneText;
    std::string weightText;
    Currency price;

    bool operator==(const ShipmentRecord &) const = default;
};

// The lookups of this run, in the order recorded, and their running total.
// Nothing ever removes an entry.
class ShipmentLog {
public:
    static constexpr int kCapacity = 21;

    [[nodiscard]] const std::array<ShipmentRecord, kCapacity> &entries() const { return entries_; }
    [[nodiscard]] std::int16_t count() const { return count_; }
    [[nodiscard]] Currency total() const { return total_; }
    [[nodiscard]] bool isFull() const { return count_ >= kCapacity; }

    // Stores the record in the next free slot. Returns false, changing
    // nothing, when the log is full; throws, changing nothing, if the total
    // would overflow.
    bool record(ShipmentRecord entry);

private:
    std::array<ShipmentRecord, kCapacity> entries_{};
    std::int16_t count_ = 0;
    Currency total_;
};

} // namespace quillmoor
