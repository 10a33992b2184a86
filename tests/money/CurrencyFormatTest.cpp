#include "CurrencyFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using quillmoor::Currency;
using quillmoor::MoneyFormat;
using namespace quillmoor::literals;

namespace {

bool isValidUtf8(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

struct FormatCase {
    const char *locale;
    Currency amount;
    const char *expected;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.locale << " " << c.amount.tenThousandths(); }

class RegionalFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(RegionalFormat, ShowsTheAmountAsTheLocaleDoes)
{
    const MoneyFormat format(GetParam().locale);
    const std::string text = format.format(GetParam().amount);
    EXPECT_EQ(text, GetParam().expected);
    EXPECT_TRUE(isValidUtf8(text));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, RegionalFormat,
    testing::Values(
        // Two decimals always, with a leading zero below one unit.
        FormatCase{"en_US.UTF-8", 1.58_cur, "$1.58"}, FormatCase{"en_US.UTF-8", 2_cur, "$2.00"},
        FormatCase{"en_US.UTF-8", 1.5_cur, "$1.50"}, FormatCase{"en_US.UTF-8", 0.05_cur, "$0.05"},
        FormatCase{"en_US.UTF-8", 0_cur, "$0.00"}, FormatCase{"en_US.UTF-8", 152.25_cur, "$152.25"},
        FormatCase{"en_US.UTF-8", 1234567.89_cur, "$1,234,567.89"},
        FormatCase{"en_US.UTF-8", Currency::fromTenThousandths(-15'800), "-$1.58"},
        // Symbol after the amount, decimal comma; a multi-byte symbol and separator.
        FormatCase{"de_DE.UTF-8", 1.58_cur, "1,58 \u20ac"}, FormatCase{"de_DE.UTF-8", 0.05_cur, "0,05 \u20ac"},
        FormatCase{"fr_FR.UTF-8", 1234.56_cur, "1\u202f234,56 \u20ac"},
        FormatCase{"de_CH.UTF-8", 1234.56_cur, "CHF 1\u2019234.56"},
        // Non-UTF-8 encodings still come out as UTF-8.
        FormatCase{"de_DE@euro", 1.58_cur, "1,58 \u20ac"}, FormatCase{"de_DE", 1.58_cur, "1,58 EUR"},
        FormatCase{"ru_RU.KOI8-R", 1234.56_cur, "1\u202f234,56 \u0440\u0443\u0431"},
        FormatCase{"ja_JP.eucJP", 7.25_cur, "\uffe57"},
        // No decimals: rounded half away from zero.
        FormatCase{"ja_JP.UTF-8", 1.5_cur, "\uffe52"}, FormatCase{"ja_JP.UTF-8", 2.49_cur, "\uffe52"},
        FormatCase{"ja_JP.UTF-8", 0.4999_cur, "\uffe50"},
        FormatCase{"ja_JP.UTF-8", Currency::fromTenThousandths(-25'000), "\uffe5-3"},
        // Three decimals.
        FormatCase{"ar_KW.UTF-8", 1.58_cur, "\u062f.\u0643. 1.580"},
        FormatCase{"ar_KW.UTF-8", 0.0005_cur, "\u062f.\u0643. 0.001"},
        FormatCase{"ar_KW.UTF-8", 0.0004_cur, "\u062f.\u0643. 0.000"},
        // No currency format defined, or no such locale: the plain fallback.
        FormatCase{"C", 1.58_cur, "1.58"}, FormatCase{"POSIX", 1.58_cur, "1.58"}, FormatCase{"C.UTF-8", 2_cur, "2.00"},
        FormatCase{"C", 0.05_cur, "0.05"}, FormatCase{"C", 0.005_cur, "0.01"}, FormatCase{"C", 1234.5_cur, "1234.50"},
        FormatCase{"C", Currency::fromTenThousandths(-15'800), "-1.58"},
        FormatCase{"C", Currency::fromTenThousandths(-40), "0.00"},
        FormatCase{"C", Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::min()), "-922337203685477.58"},
        FormatCase{"xx_NOWHERE.UTF-8", 1.58_cur, "1.58"}, FormatCase{"", 1.58_cur, "1.58"},
        FormatCase{"\xff\xfe\x01", 1.58_cur, "1.58"}, FormatCase{"../../etc/passwd", 1.58_cur, "1.58"}));

TEST(RegionalFormat, TwoAndTwoPointZeroZeroReadTheSame)
{
    for (const char *locale : {"en_US.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", "C"}) {
        const MoneyFormat format(locale);
        EXPECT_EQ(format.format(2_cur), format.format(2.00_cur)) << locale;
    }
}

TEST(RegionalFormat, KnowsWhenTheLocaleHasNoCurrencyFormat)
{
    EXPECT_TRUE(MoneyFormat("C").isFallback());
    EXPECT_TRUE(MoneyFormat("POSIX").isFallback());
    EXPECT_TRUE(MoneyFormat("no_SUCH").isFallback());
    EXPECT_FALSE(MoneyFormat("en_US.UTF-8").isFallback());
    EXPECT_EQ(MoneyFormat("ja_JP.UTF-8").fractionDigits(), 0);
    EXPECT_EQ(MoneyFormat("ar_KW.UTF-8").fractionDigits(), 3);
}

std::vector<std::string> installedLocales()
{
    std::vector<std::string> names;
    const std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen("locale -a", "r"), pclose);
    if (!pipe)
        return names;
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

// The digits of 1.58 and of 0.05 for each number of decimals a locale uses.
struct ExpectedDigits {
    int decimals;
    const char *of158;
    const char *of005;
};
constexpr ExpectedDigits kExpectedDigits[] = {{0, "2", "0"}, {2, "158", "005"}, {3, "1580", "0050"}};

std::string asciiDigits(const std::string &text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

TEST(RegionalFormat, EveryInstalledLocaleGivesValidTextWithTheRightDigits)
{
    const auto locales = installedLocales();
    ASSERT_GT(locales.size(), 100u) << "install locales-all";
    for (const std::string &name : locales) {
        const MoneyFormat format(name);
        for (Currency amount : {0.05_cur, 1.58_cur, 7.25_cur, 152.25_cur}) {
            const std::string text = format.format(amount);
            ASSERT_FALSE(text.empty()) << name;
            ASSERT_TRUE(isValidUtf8(text)) << name;
        }
        const int decimals = format.isFallback() ? 2 : format.fractionDigits();
        const auto *const expected = std::find_if(std::begin(kExpectedDigits), std::end(kExpectedDigits),
                                                  [&](const ExpectedDigits &e) { return e.decimals == decimals; });
        ASSERT_NE(expected, std::end(kExpectedDigits)) << name << " has " << decimals << " decimals";
        const std::string digits = asciiDigits(format.format(1.58_cur));
        // Locales with digits of their own script have no ASCII digits to compare.
        if (!digits.empty()) {
            EXPECT_EQ(digits, expected->of158) << name;
            // A leading zero below one unit: "0.05", never ".05".
            EXPECT_EQ(asciiDigits(format.format(0.05_cur)), expected->of005) << name;
        }
    }
}

} // namespace
