// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "shipping/RateCommands.h"
#include "support/FakeMainView.h"
#include "support/GTestFormatters.h"
#include "support/RateFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmoor;
using namespace quillmoor::literals;
using quillmoor::testing::Message;

namespace {

// Runs under LC_ALL=en_US.UTF-8 (see the CMake file), so charges read "$2.00".
class RateCommands : public quillmoor::testing::RateFixture {};

const Message kMissingData{"Please select the weight and zone.", "Missing Data", MessageStyle::Warning};

TEST_F(RateCommands, ALookupShowsTheChargeAndRecordsIt)
{
    lookUp(1, 1);
    EXPECT_EQ(view.charge, "$2.00");
    EXPECT_EQ(log.count(), 1);
    // The record holds the zone text first, then the weight text, though lookUp() takes the weight
    // first.
    EXPECT_EQ(log.entries()[0], (ShipmentRecord{"B", "<=   3 lb", 2_cur}));
    EXPECT_EQ(log.total(), 2_cur);
    EXPECT_TRUE(view.messages.empty());

    lookUp(0, 0);
    EXPECT_EQ(view.charge, "$1.00");
    EXPECT_EQ(log.entries()[1], (ShipmentRecord{"A", "<=   1 lb", 1_cur}));
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(log.total(), 3_cur);
}

// Fixes the order of the calls: both selections are read first, and the charge is shown before the
// texts for the log entry are fetched. select() notes nothing, so the list holds only findRate's
// own calls.
TEST_F(RateCommands, ReadsWeightThenZoneAndTheZoneTextBeforeTheWeightText)
{
    lookUp(3, 2);
    const std::vector<std::string> expected{"selectedWeight", "selectedZone", "setCharge($4.00)", "zoneText(2)",
                                            "weightText(3)"};
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(log.entries()[0], (ShipmentRecord{"C", "<=  10 lb", 4_cur}));
}

TEST_F(RateCommands, AMissingChoiceWarnsAndChangesNothing)
{
    lookUp(4, 3);
    const auto entriesBefore = log.entries();
    // A weight alone, a zone alone, then neither: -1 stands for no choice, and each case must give
    // the same warning.
    for (auto [w, z] : {std::pair{1, -1}, {-1, 2}, {-1, -1}}) {
        view.messages.clear();
        view.calls.clear();
        lookUp(w, z);
        ASSERT_EQ(view.messages, std::vector<Message>{kMissingData}) << w << "," << z;
        // Still the charge of the first lookup: a refused one does not call setCharge().
        EXPECT_EQ(view.charge, "$7.25");
        EXPECT_EQ(view.calls,
                  (std::vector<std::string>{"selectedWeight", "selectedZone", "showMessage(Missing Data)"}));
    }
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(log.total(), 7.25_cur);
    EXPECT_EQ(log.entries(), entriesBefore);
}

TEST_F(RateCommands, PressingTwiceRecordsTheSameShipmentTwice)
{
    lookUp(2, 1);
    // A second press without a new choice. Nothing filters duplicates, so 2.52 is counted twice
    // and the total is 5.04.
    findRate(log, rates, view);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(log.entries()[0], log.entries()[1]);
    EXPECT_EQ(log.total(), 5.04_cur);
}

TEST_F(RateCommands, ClearWithdrawsTheChoiceButKeepsTheLog)
{
    lookUp(1, 1);
    lookUp(0, 0);
    // Only the view is passed, so the log is out of reach; the clear sets both choices back to -1
    // and empties the charge.
    clearSelection(view);
    EXPECT_EQ(view.weight, -1);
    EXPECT_EQ(view.zone, -1);
    EXPECT_EQ(view.charge, "");
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(log.total(), 3_cur);

    findRate(log, rates, view);
    EXPECT_EQ(view.messages, std::vector<Message>{kMissingData});
    EXPECT_EQ(log.count(), 2);
}

TEST_F(RateCommands, TheTwentyFirstLookupFillsTheLogAndLaterOnesAreShownButNotRecorded)
{
    // The pairs run through all 20 combinations, and i = 20 is (0, 0) again, which is the entry
    // checked in the last slot.
    for (int i = 0; i < 21; ++i)
        lookUp(i % kWeightClassCount, i % kZoneCount);
    EXPECT_EQ(log.count(), 21);
    EXPECT_EQ(log.entries()[20], (ShipmentRecord{"A", "<=   1 lb", 1_cur}));
    // The lookup that fills the log does not warn yet; the warning starts with the 22nd.
    EXPECT_TRUE(view.messages.empty());
    const auto entries = log.entries();
    const Currency total = log.total();

    for (int extra = 0; extra < 3; ++extra) {
        view.messages.clear();
        lookUp(4, 3);
        EXPECT_EQ(view.charge, "$7.25");
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].title, kLogFullTitle);
        EXPECT_EQ(view.messages[0].prompt, kLogFullPrompt);
        EXPECT_EQ(view.messages[0].style, MessageStyle::Warning);
    }
    EXPECT_EQ(log.count(), 21);
    EXPECT_EQ(log.total(), total);
    EXPECT_EQ(log.entries(), entries);
}

} // namespace
