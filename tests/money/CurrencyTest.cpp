// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "money/Currency.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

using quillmoor::Currency;
using namespace quillmoor::literals;

namespace {

// Decimal constants whose binary floating-point value lies just below the
// decimal one, so a trip through double would truncate them wrongly.
static_assert((4.35_cur).tenThousandths() == 43'500);
static_assert((1.15_cur).tenThousandths() == 11'500);
static_assert((1.58_cur).tenThousandths() == 15'800);
static_assert((7.25_cur).tenThousandths() == 72'500);
// Checked by the compiler, so the literals, fromUnits and the comparison must stay constexpr or
// the build stops.
static_assert(2_cur == Currency::fromUnits(2));
static_assert(2_cur == 2.00_cur);
static_assert(Currency().tenThousandths() == 0);

struct ParseCase {
    const char *text;
    std::int64_t tenThousandths;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.text; }

// The constant itself, '.' as '_' and '-' as "minus": the same from build to build.
std::string parseCaseName(const testing::TestParamInfo<ParseCase> &info)
{
    std::string name;
    // ".5" becomes "_5" and "-0.00005" becomes "minus0_00005". Spelling out the point also keeps
    // "2" and "2." apart, as test names must be unique. Other characters are copied unchanged, so
    // a new case may hold only what a test name allows.
    for (const char *c = info.param.text; *c != '\0'; ++c)
        name += *c == '.' ? std::string("_") : *c == '-' ? std::string("minus") : std::string(1, *c);
    return name;
}

class CurrencyParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CurrencyParse, HoldsTheConstantTimesTenThousand)
{
    EXPECT_EQ(Currency::parse(GetParam().text).tenThousandths(), GetParam().tenThousandths);
}

// A fifth decimal rounds half away from zero: 1.23456 is 12'345.6 ten-thousandths and gives
// 12'346, and -0.00005 gives -1. The last row is the greatest amount, whose 63 bits a double could
// not hold exactly.
INSTANTIATE_TEST_SUITE_P(Constants, CurrencyParse,
                         testing::Values(ParseCase{"1.58", 15'800}, ParseCase{"0.0001", 1}, ParseCase{"2", 20'000},
                                         ParseCase{"2.", 20'000}, ParseCase{".5", 5'000}, ParseCase{"0.00005", 1},
                                         ParseCase{"0.000049999", 0}, ParseCase{"-0.00005", -1},
                                         ParseCase{"1.23456", 12'346},
                                         ParseCase{"922337203685477.5807", std::numeric_limits<std::int64_t>::max()}),
                         parseCaseName);

TEST(CurrencyParse, RejectsWhatIsNotADecimalConstant)
{
    for (const char *text : {"", ".", "-", "1.2.3", "abc", "1e3", "1,5", " 1"})
        EXPECT_THROW((void)Currency::parse(text), std::invalid_argument) << '"' << text << '"';
}

TEST(CurrencyParse, RejectsWhatDoesNotFit)
{
    // One ten-thousandth above the greatest amount.
    EXPECT_THROW((void)Currency::parse("922337203685477.5808"), std::overflow_error);
    EXPECT_THROW((void)Currency::parse("99999999999999999999"), std::overflow_error);
    // The units alone fit in int64_t. Scaling them by 10'000 goes about ten times past its limit,
    // so the multiplication itself must be checked.
    EXPECT_THROW((void)Currency::fromUnits(std::numeric_limits<std::int64_t>::max() / 1000), std::overflow_error);
}

TEST(CurrencyAddition, IsExact)
{
    EXPECT_EQ(1.58_cur + 1.71_cur, 3.29_cur);
    Currency sum;
    // In binary floating point ten additions of 0.1 fall just short of 1. Here each adds 1'000
    // ten-thousandths, and the sum is exactly 10'000.
    for (int i = 0; i < 10; ++i)
        sum += 0.1_cur;
    EXPECT_EQ(sum, 1_cur);
}

TEST(CurrencyAddition, OverflowThrowsAndLeavesBothOperandsAsTheyWere)
{
    const auto max = Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::max());
    const auto min = Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::min());
    Currency a = max;
    const Currency b = 0.0001_cur;
    EXPECT_THROW((void)(a + b), std::overflow_error);
    // The overflow must be found before `a` is written, so that a caller who catches the exception
    // still holds the old sum.
    EXPECT_THROW(a += b, std::overflow_error);
    EXPECT_EQ(a, max);
    EXPECT_EQ(b, 0.0001_cur);

    Currency c = min;
    EXPECT_THROW(c += Currency::fromTenThousandths(-1), std::overflow_error);
    EXPECT_EQ(c, min);
    // Operands of opposite sign cannot overflow, so even the two extremes must add up without a
    // throw.
    EXPECT_EQ(max + min, Currency::fromTenThousandths(-1));
}

TEST(CurrencyPositive, ZeroIsNotPositiveTheSmallestAmountIs)
{
    // The boundary lies between a count of 0 and a count of 1 ten-thousandth.
    EXPECT_FALSE(Currency().isPositive());
    EXPECT_FALSE((0_cur).isPositive());
    EXPECT_FALSE(Currency::fromTenThousandths(-1).isPositive());
    EXPECT_TRUE((0.0001_cur).isPositive());
    EXPECT_TRUE((1.00_cur).isPositive());
}

} // namespace
