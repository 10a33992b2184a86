// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "support/FakeMainView.h"

#include "shipping/RateCommands.h"

#include <gtest/gtest.h>

namespace quillmoor::testing {

// The window's state without a window: the loaded rate table, the log and a
// fake view that FindRate reads its choice from.
class RateFixture : public ::testing::Test {
protected:
    RateFixture() { rates.loadRates(); }

    void lookUp(int weight, int zone)
    {
        view.select(weight, zone);
        findRate(log, rates, view);
    }

    RateTable rates;
    ShipmentLog log;
    FakeMainView view;
};

} // namespace quillmoor::testing
