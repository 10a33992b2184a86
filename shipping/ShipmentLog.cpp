// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "shipping/ShipmentLog.h"

#include <cstddef>
#include <utility>

namespace quillmoor {

bool ShipmentLog::record(ShipmentRecord entry)
{
    if (isFull())
        return false;
    // The sum is taken first so that an overflow leaves the invariant intact.
    const Currency newTotal = total_ + entry.price;
    entries_.at(static_cast<std::size_t>(count_)) = std::move(entry);
    ++count_;
    total_ = newTotal;
    return true;
}

} // namespace quillmoor
