// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "shipping/RateCommands.h"

#include "money/CurrencyFormat.h"

namespace quillmoor {

void findRate(ShipmentLog &log, const RateTable &rates, MainView &view)
{
    const WeightClass w = view.selectedWeight();
    const Zone z = view.selectedZone();
    // Must come before lookUp, which throws for -1.
    if (w == -1 || z == -1) {
        view.showMessage(kMissingDataPrompt, kMissingDataTitle, MessageStyle::Warning);
        return;
    }
    const Currency price = rates.lookUp(w, z);
    // Shown before the log is checked, so a full log costs the user the record but not the price.
    view.setCharge(formatCurrency(price));
    if (log.isFull()) {
        view.showMessage(kLogFullPrompt, kLogFullTitle, MessageStyle::Warning);
        return;
    }
    ShipmentRecord entry;
    entry.zoneText = view.zoneText(z);
    entry.weightText = view.weightText(w);
    entry.price = price;
    // The log was not full above, so the result needs no check; a total that would overflow throws
    // here, with the charge already on display.
    log.record(std::move(entry));
}

void clearSelection(MainView &view)
{
    view.clearWeightSelection();
    view.clearZoneSelection();
    view.setCharge("");
}

} // namespace quillmoor
