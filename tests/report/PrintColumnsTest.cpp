// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "report/PrintColumns.h"

#include <gtest/gtest.h>

#include <string>

using quillmoor::layOutLine;

namespace {

// Checks how a list of items is laid out as one line in columns 14 characters wide: each item
// starts at the next free multiple of 14, and the last one gets no padding after it.
TEST(PrintColumns, EachItemStartsAtTheNextFourteenCharacterColumn)
{
    EXPECT_EQ(layOutLine({"Weight", "Zone", "Price"}), "Weight        Zone          Price");
    EXPECT_EQ(layOutLine({"<=   3 lb", "B", "$2.00"}), "<=   3 lb     B             $2.00");
    EXPECT_EQ(layOutLine({"only"}), "only");
    EXPECT_EQ(layOutLine({}), "");
}

TEST(PrintColumns, AnItemLongerThanAColumnTakesAsManyAsItNeeds)
{
    // 24 characters take two columns, so the amount starts at character 28.
    EXPECT_EQ(layOutLine({"Total Shipping Charges: ", "$3.00"}), "Total Shipping Charges:     $3.00");
    // An item that fills its column exactly leaves no gap, so the next starts right at 14; one
    // character more pushes it to 28.
    EXPECT_EQ(layOutLine({"exactly14chars", "x"}), "exactly14charsx");
    EXPECT_EQ(layOutLine({"fifteen chars!!", "x"}), "fifteen chars!!             x");
}

TEST(PrintColumns, AnEmptyItemStillTakesItsColumn)
{
    EXPECT_EQ(layOutLine({"", "B"}), std::string(14, ' ') + "B");
    // The "a" is padded to 14 and the empty item to 28, hence 27 spaces.
    EXPECT_EQ(layOutLine({"a", "", "c"}), "a" + std::string(27, ' ') + "c");
}

TEST(PrintColumns, CountsCharactersNotBytes)
{
    // "1,58 €" is six characters but eight bytes.
    EXPECT_EQ(layOutLine({"1,58 \u20ac", "B"}), "1,58 \u20ac" + std::string(8, ' ') + "B");
}

} // namespace
