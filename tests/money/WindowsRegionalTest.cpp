// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// formatCurrency against what Windows itself makes of the same number in the
// user's settings, handed no format of ours. The one argument, where given,
// is the locale the environment must have chosen (e.g. "de-DE").
#include "support/AsciiDigits.h"

#include "money/CurrencyFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

using quillmoor::Currency;
using quillmoor::CurrencyNaming;
using quillmoor::testing::asciiDigits;

namespace {

// Compares formatCurrency with what the Win32 locale calls give for the same numbers in the
// current user's settings, both sides as UTF-8 text. The helpers read the user's separators,
// decimals and currency names, so the tests derive most expectations from the settings; one test
// has fixed texts for two locales. main stores the expected locale name before the tests run, and
// the fixture's set-up checks it ahead of each test. The currency naming outlasts a call, so the
// fixture puts it back to Sign after each test.
std::string utf8(std::wstring_view text)
{
    const int length = static_cast<int>(text.size());
    // Without a buffer the call only returns the number of bytes needed. The length is passed
    // explicitly, so no terminating null is counted or written. An empty text makes both calls
    // return 0 and gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string systemFormat(const std::wstring &number)
{
    wchar_t text[128];
    // The null format pointer makes Windows take decimals, separators and symbol from the user's
    // settings; a format passed here would override them and the comparison would prove nothing.
    const int length = GetCurrencyFormatEx(LOCALE_NAME_USER_DEFAULT, 0, number.c_str(), nullptr, text, 128);
    // The count includes the terminating null: 0 is a failure and 1 an empty text. Either returns
    // a bracketed note that shows the number in the failed comparison.
    if (length <= 1)
        return "(Windows refused " + utf8(number) + ")";
    return utf8(std::wstring_view(text, static_cast<std::size_t>(length) - 1));
}

std::wstring localeText(LCTYPE type)
{
    wchar_t text[64];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, 64);
    return length > 1 ? std::wstring(text, static_cast<std::size_t>(length) - 1) : std::wstring();
}

int currencyDigits()
{
    const std::wstring digits = localeText(LOCALE_ICURRDIGITS);
    // -1 stands for a setting that could not be read, which the caller's lower bound rejects.
    return digits.empty() ? -1 : std::stoi(digits);
}

std::string userLocaleName()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return length > 1 ? utf8(std::wstring_view(name, static_cast<std::size_t>(length) - 1)) : std::string();
}

// Left empty when no argument is given, in which case any user locale is accepted.
std::string expectedLocale;

std::size_t occurrences(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    // An empty part counts as 0, since find would otherwise match it at every position. For "," in
    // "1,234,567.89" the matches at 1 and 5 give 2.
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class UserSettings : public testing::Test {
protected:
    void SetUp() override
    {
        if (!expectedLocale.empty()) {
            // A fatal failure in set-up keeps the test body from running, so a wrong locale is
            // reported as such and not as a row of wrong texts.
            ASSERT_EQ(userLocaleName(), expectedLocale);
        }
    }
    void TearDown() override { quillmoor::setCurrencyNaming(CurrencyNaming::Sign); }
};

// Amounts whose rounding to the locale's decimals, if any, is not a tie.
// Wine's own formatting groups only the last three digits ("1234.567,89"),
// so the oracle is asked about amounts of two groups at most.
TEST_F(UserSettings, AmountsReadAsWindowsShowsThem)
{
    for (const char *number : {"1.58", "2", "0.05", "0", "152.25", "1234.5", "99999.99", "-1.58", "-1234.5", "7.25"}) {
        const Currency amount = Currency::parse(number);
        const std::string text = quillmoor::formatCurrency(amount);
        const std::string ascii(number);
        // Widening character by character is enough because the numbers hold only ASCII
        // characters.
        EXPECT_EQ(text, systemFormat(std::wstring(ascii.begin(), ascii.end()))) << number;
        EXPECT_FALSE(text.empty());
    }
}

// Every group of a million parted, "3;0" as "3;2;0" (1,234,567 and 12,34,567).
TEST_F(UserSettings, MillionsHaveBothGroupsParted)
{
    const std::string grouping = utf8(localeText(LOCALE_SMONGROUPING));
    const std::string separator = utf8(localeText(LOCALE_SMONTHOUSANDSEP));
    // The counts below hold only for repeating groups. A plain "3" would part just the last three
    // digits and give one separator for a million.
    ASSERT_THAT(grouping, testing::AnyOf("3;0", "3;2;0"));
    ASSERT_FALSE(separator.empty());
    EXPECT_EQ(occurrences(quillmoor::formatCurrency(Currency::parse("1234567.89")), separator), 2u);
    EXPECT_EQ(occurrences(quillmoor::formatCurrency(Currency::parse("-1234567.89")), separator), 2u);
    EXPECT_EQ(occurrences(quillmoor::formatCurrency(Currency::parse("99999.99")), separator), 1u);
}

// What a user of these settings reads, whatever Windows' own formatting says.
TEST_F(UserSettings, FixedTextsOfTheUsersLocale)
{
    struct Fixed {
        const char *locale;
        const char *number;
        const char *text;
    };
    const std::string locale = userLocaleName();
    bool known = false;
    for (const Fixed &c :
         {Fixed{"en-US", "2", "$2.00"}, Fixed{"en-US", "1.58", "$1.58"}, Fixed{"en-US", "1234567.89", "$1,234,567.89"},
          Fixed{"de-DE", "2", "2,00 \u20ac"}, Fixed{"de-DE", "1.58", "1,58 \u20ac"},
          Fixed{"de-DE", "1234567.89", "1.234.567,89 \u20ac"}, Fixed{"de-DE", "0.05", "0,05 \u20ac"}}) {
        if (locale != c.locale)
            continue;
        // Without this flag a locale missing from the table would pass with nothing compared.
        known = true;
        EXPECT_EQ(quillmoor::formatCurrency(Currency::parse(c.number)), c.text) << c.locale;
    }
    ASSERT_TRUE(known) << "no fixed texts for " << locale;
}

TEST_F(UserSettings, TiesRoundHalfAwayFromZeroAndNothingReadsAsMinusZero)
{
    const int digits = currencyDigits();
    ASSERT_GE(digits, 0);
    // Amounts have four decimals, so half of the last shown place is a whole number of
    // ten-thousandths only up to three decimals: 5,000 divided by ten three times is 5, and once
    // more would be 0.
    ASSERT_LE(digits, 3);
    // Half of the last shown place, e.g. 0.005 for two decimals.
    std::int64_t half = 5'000;
    std::wstring unit = L"1";
    for (int i = 0; i < digits; ++i)
        half /= 10;
    if (digits > 0)
        unit = L"0." + std::wstring(static_cast<std::size_t>(digits) - 1, L'0') + L"1";
    // With two decimals half is 50, that is 0.005, and unit is "0.01". With none, half stays
    // 5,000, that is 0.5, and unit is "1".
    EXPECT_EQ(quillmoor::formatCurrency(Currency::fromTenThousandths(half)), systemFormat(unit));
    EXPECT_EQ(quillmoor::formatCurrency(Currency::fromTenThousandths(-half)), systemFormat(L"-" + unit));
    // One ten-thousandth below the tie must round down: with two decimals 49, or 0.0049, reads as
    // zero.
    EXPECT_EQ(quillmoor::formatCurrency(Currency::fromTenThousandths(half - 1)), systemFormat(L"0"));
    EXPECT_EQ(quillmoor::formatCurrency(Currency::fromTenThousandths(-1)), systemFormat(L"0"));
}

TEST_F(UserSettings, TheSignIsTheUsersCurrencySymbol)
{
    const std::string sign = quillmoor::regionalCurrencySign();
    EXPECT_FALSE(sign.empty());
    EXPECT_EQ(sign, utf8(localeText(LOCALE_SCURRENCY)));
    EXPECT_NE(quillmoor::formatCurrency(Currency::parse("1.58")).find(sign), std::string::npos);
}

TEST_F(UserSettings, ByCodeTheInternationalCodeStandsApartFromTheSameDigits)
{
    const std::string code = utf8(localeText(LOCALE_SINTLSYMBOL));
    // The length check also rules out an empty code, which the search below would find at position
    // 0 of any text.
    ASSERT_EQ(code.size(), 3u);
    const std::string sign = quillmoor::regionalCurrencySign();
    for (const char *number : {"1.58", "1234567.89", "-1.58", "0"}) {
        const Currency amount = Currency::parse(number);
        const std::string bySign = quillmoor::formatCurrency(amount);
        quillmoor::setCurrencyNaming(CurrencyNaming::Code);
        const std::string byCode = quillmoor::formatCurrency(amount);
        // Set back before the assertions, which may leave the test, and before the next number is
        // formatted by sign.
        quillmoor::setCurrencyNaming(CurrencyNaming::Sign);
        const std::size_t at = byCode.find(code);
        ASSERT_NE(at, std::string::npos) << byCode;
        // Some locales use the code itself as their sign, and then it has to appear.
        if (sign != code) {
            EXPECT_EQ(byCode.find(sign), std::string::npos) << byCode;
        }
        // A blank between the code and the number, on whichever side it is.
        const bool blankAfter = at + code.size() < byCode.size() && byCode[at + code.size()] == ' ';
        // The position is tested first, as a code at the very start has no character before it.
        const bool blankBefore = at > 0 && byCode[at - 1] == ' ';
        EXPECT_TRUE(blankAfter || blankBefore) << byCode;
        // Only digits are compared, because naming by code may change the spacing around them.
        EXPECT_EQ(asciiDigits(byCode), asciiDigits(bySign)) << byCode << " / " << bySign;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Takes the test framework's own flags out of argv, so what is left at argv[1] afterwards is
    // the locale name.
    testing::InitGoogleMock(&argc, argv);
    if (argc > 1)
        expectedLocale = argv[1];
    return RUN_ALL_TESTS();
}
