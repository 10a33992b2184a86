// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "shipping/MainView.h"
#include "shipping/RateTable.h"
#include "shipping/ShipmentLog.h"
#include "shipping/UserTexts.h"

namespace quillmoor {

// FindRate: shows the charge for the selected weight class and zone and records it.
void findRate(ShipmentLog &log, const RateTable &rates, MainView &view);

// Clear: withdraws the choice; the log keeps every entry.
void clearSelection(MainView &view);

} // namespace quillmoor
