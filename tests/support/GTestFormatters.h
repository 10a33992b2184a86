// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "shipping/ShipmentLog.h"

#include <ostream>

// Readable values in test failure messages.
namespace quillmoor {

inline void PrintTo(Currency amount, std::ostream *os) { *os << amount.tenThousandths() << "/10000"; }

inline void PrintTo(const ShipmentRecord &r, std::ostream *os)
{
    *os << "(\"" << r.zoneText << "\", \"" << r.weightText << "\", ";
    PrintTo(r.price, os);
    *os << ")";
}

} // namespace quillmoor
