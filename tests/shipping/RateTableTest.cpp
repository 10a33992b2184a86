// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "shipping/RateTable.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::literals;

namespace {

// Checks the charges, index limits and list texts of the rate table. A new table holds zeros until
// loadRates() fills it, so the tests that need real charges take a filled table from here.
// lookUp() takes the weight class first and the zone second, and an index outside either range
// throws.
RateTable loadedTable()
{
    RateTable table;
    table.loadRates();
    return table;
}

TEST(RateTable, EveryCellIsZeroBeforeLoading)
{
    const RateTable table;
    for (int w = 0; w < kWeightClassCount; ++w)
        for (int z = 0; z < kZoneCount; ++z)
            EXPECT_EQ(table.lookUp(w, z), 0_cur);
}

TEST(RateTable, HoldsTheChargeOfEveryWeightClassAndZone)
{
    // One row for each weight class, one column for each zone: expected[2][1] is 2.52.
    const Currency expected[kWeightClassCount][kZoneCount] = {{1.00_cur, 1.50_cur, 1.65_cur, 1.85_cur},
                                                              {1.58_cur, 2.00_cur, 2.40_cur, 3.05_cur},
                                                              {1.71_cur, 2.52_cur, 3.10_cur, 4.00_cur},
                                                              {2.04_cur, 3.12_cur, 4.00_cur, 5.01_cur},
                                                              {2.52_cur, 3.75_cur, 5.10_cur, 7.25_cur}};
    const RateTable table = loadedTable();
    for (int w = 0; w < kWeightClassCount; ++w)
        for (int z = 0; z < kZoneCount; ++z)
            EXPECT_EQ(table.lookUp(w, z), expected[w][z]) << "weight " << w << " zone " << z;
}

TEST(RateTable, ChargesRiseAlongEveryRowAndDownEveryColumnAndSumExactly)
{
    const RateTable table = loadedTable();
    Currency sum;
    for (int w = 0; w < kWeightClassCount; ++w) {
        for (int z = 0; z < kZoneCount; ++z) {
            sum += table.lookUp(w, z);
            // The first column has no cell to its left, and the first row none above: index -1
            // would throw.
            if (z > 0) {
                EXPECT_GT(table.lookUp(w, z), table.lookUp(w, z - 1));
            }
            if (w > 0) {
                EXPECT_GT(table.lookUp(w, z), table.lookUp(w - 1, z));
            }
        }
    }
    EXPECT_EQ(sum, 59.15_cur);
    EXPECT_EQ(table.lookUp(0, 0), 1_cur);
    EXPECT_EQ(table.lookUp(4, 3), 7.25_cur);
    // Equal charges may still stand in different rows and columns, here 2.52; the rise holds only
    // along a row or down a column.
    EXPECT_EQ(table.lookUp(2, 1), table.lookUp(4, 0));
}

TEST(RateTable, AnIndexOutsideTheTableIsASubscriptError)
{
    const RateTable table = loadedTable();
    // One step past each end, both at once, and one far out. {0, 4} must throw too, not run on
    // into the next row.
    const std::pair<int, int> outside[] = {{-1, 0}, {5, 0}, {0, -1}, {0, 4}, {-1, -1}, {5, 4}, {100, 2}};
    for (auto [w, z] : outside)
        EXPECT_THROW((void)table.lookUp(w, z), std::out_of_range) << w << "," << z;
}

TEST(WeightAndZoneTexts, AreExactlyTheListItems)
{
    EXPECT_EQ(kWeightClassTexts[0], "<=   1 lb");
    EXPECT_EQ(kWeightClassTexts[1], "<=   3 lb");
    EXPECT_EQ(kWeightClassTexts[2], "<=   5 lb");
    EXPECT_EQ(kWeightClassTexts[3], "<=  10 lb");
    EXPECT_EQ(kWeightClassTexts[4], ">   10 lb");
    // The texts are padded to 9 characters, so the numbers line up in a fixed-pitch face.
    for (auto text : kWeightClassTexts)
        EXPECT_EQ(text.size(), 9u) << '"' << text << '"';
    EXPECT_EQ(kZoneTexts, (std::array<std::string_view, 4>{"A", "B", "C", "D"}));
}

} // namespace
