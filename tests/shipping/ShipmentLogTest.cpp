// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "shipping/ShipmentLog.h"
#include "support/GTestFormatters.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

using namespace quillmoor;
using namespace quillmoor::literals;

namespace {

// Checks the log of shipments: 21 slots that exist from the start and are filled in order. A count
// and a total go with them. A record that cannot be taken, because the log is full or the total
// would overflow, must leave slots, count and total unchanged.
static_assert(std::is_same_v<decltype(ShipmentLog().count()), std::int16_t>);

TEST(ShipmentLog, StartsEmptyWithTwentyOneBlankSlots)
{
    const ShipmentLog log;
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(log.total(), 0_cur);
    ASSERT_EQ(log.entries().size(), 21u);
    for (const auto &slot : log.entries())
        EXPECT_EQ(slot, (ShipmentRecord{"", "", 0_cur}));
}

TEST(ShipmentLog, RecordsInOrderUntilFullThenRefusesAndChangesNothing)
{
    ShipmentLog log;
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(log.record({"A", std::to_string(i), 1.58_cur}));
    EXPECT_TRUE(log.isFull());
    const auto before = log.entries();
    EXPECT_FALSE(log.record({"D", "x", 7.25_cur}));
    EXPECT_EQ(log.count(), 21);
    EXPECT_EQ(log.total(), Currency::fromTenThousandths(std::int64_t{21} * 15'800));
    EXPECT_EQ(log.entries(), before);
    EXPECT_EQ(log.entries()[20].weightText, "20");
}

TEST(ShipmentLog, AnOverflowingTotalLeavesTheLogAsItWas)
{
    ShipmentLog log;
    const auto huge = Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(log.record({"A", "a", huge}));
    // The largest amount plus 1.00 overflows; the sum has to fail before the slot or the count is
    // written.
    EXPECT_THROW(log.record({"B", "b", 1_cur}), std::overflow_error);
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(log.total(), huge);
    EXPECT_EQ(log.entries()[1], (ShipmentRecord{"", "", 0_cur}));
}

} // namespace
