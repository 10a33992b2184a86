// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "support/AsciiDigits.h"

#include "money/CurrencyFormat.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using quillmoor::Currency;
using quillmoor::MoneyFormat;
using quillmoor::testing::asciiDigits;
using namespace quillmoor::literals;

namespace {

// Walks the text one sequence at a time: the lead byte's top bits give the length, and each byte
// after it must have the form 10xxxxxx. Only this shape is judged, not the code point's value. An
// empty text passes.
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
        // A lead byte that fits no pattern, such as a stray 0x80, ends the check here. So does a
        // sequence cut off by the end of the text: a final E2 82 would need three bytes. This must
        // come before the loop below, which reads up to text[i + length - 1].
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

// GoogleTest finds this through argument-dependent lookup and uses it wherever it shows the
// parameter. The amount appears as its raw count, so it does not depend on the formatting being
// tested.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.locale << " " << c.amount.tenThousandths(); }

// The locale's name with what a test name cannot hold spelled out, then the
// amount in ten-thousandths: no address or byte dump, so ctest -R can name it.
std::string formatCaseName(const testing::TestParamInfo<FormatCase> &info)
{
    std::string name;
    for (const char *c = info.param.locale; *c != '\0'; ++c) {
        // Plain char may be signed, and isalnum is undefined for negative values other than EOF.
        // The test against 0x80 keeps out letters that a single-byte locale might accept.
        const auto byte = static_cast<unsigned char>(*c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            name += *c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            // Room for "x", two hex digits and the terminating null. The case "\xff\xfe\x01" with
            // 1.58 ends up named "xFFxFEx01_15800".
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", byte);
            name += hex;
        } else {
            // Printable punctuation turns into an underscore, so "en_US.UTF-8" gives
            // "en_US_UTF_8". Different locales can fold to the same text this way, and GoogleTest
            // refuses duplicate names within a suite, so a new row must differ in its folded
            // locale or its amount.
            name += '_';
        }
    }
    if (name.empty())
        name = "empty";
    const std::int64_t amount = info.param.amount.tenThousandths();
    // Negated as unsigned so the least amount has a spelling too.
    name +=
        amount < 0 ? "_minus" + std::to_string(0 - static_cast<std::uint64_t>(amount)) : "_" + std::to_string(amount);
    return name;
}

// The parameterized tests run as "Locales/RegionalFormat", which keeps them a separate suite from
// the plain TEST cases below that use the same name without a fixture.
class RegionalFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(RegionalFormat, ShowsTheAmountAsTheLocaleDoes)
{
    const MoneyFormat format(GetParam().locale);
    const std::string text = format.format(GetParam().amount);
    EXPECT_EQ(text, GetParam().expected);
    EXPECT_TRUE(isValidUtf8(text));
}

// fromTenThousandths counts ten-thousandths of a unit, so -15'800 is -1.58 and -25'000 is -2.5,
// which a locale without decimals shows as -3. In the fallback, -40 is -0.0040 and rounds to zero,
// so its minus goes too. The least 64-bit count is -922337203685477.5808 and has no positive
// counterpart, which catches code that negates it as a signed number.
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
        FormatCase{"\xff\xfe\x01", 1.58_cur, "1.58"}, FormatCase{"../../etc/passwd", 1.58_cur, "1.58"}),
    formatCaseName);

TEST(RegionalFormat, ByCodeNamesTheCurrencyByItsInternationalCode)
{
    using quillmoor::CurrencyNaming;
    for (const FormatCase &c :
         {FormatCase{"ja_JP.UTF-8", 2_cur, "JPY 2"}, FormatCase{"ja_JP.eucJP", 7.25_cur, "JPY 7"},
          FormatCase{"zh_CN.UTF-8", 1.58_cur, "CNY 1.58"}, FormatCase{"de_DE.UTF-8", 1.58_cur, "1,58 EUR"},
          FormatCase{"en_US.UTF-8", 1.58_cur, "USD 1.58"}, FormatCase{"C", 1.58_cur, "1.58"},
          FormatCase{"xx_NOWHERE.UTF-8", 1.58_cur, "1.58"}}) {
        const MoneyFormat format(c.locale, CurrencyNaming::Code);
        EXPECT_EQ(format.format(c.amount), c.expected) << c.locale;
    }
    // Without a naming argument the format uses the sign, and the fallback reports an empty
    // symbol.
    EXPECT_EQ(MoneyFormat("ja_JP.UTF-8").currencySymbol(), "\uffe5");
    EXPECT_EQ(MoneyFormat("C").currencySymbol(), "");
}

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

// Asks the system through "locale -a". If the pipe cannot be opened the list is empty, which the
// callers' check for more than 100 names turns into a failure rather than a loop over nothing.
std::vector<std::string> installedLocales()
{
    std::vector<std::string> names;
    const std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen("locale -a", "r"), pclose);
    if (!pipe)
        return names;
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string name(line);
        // fgets keeps the line's newline, and a name that still carried it would match no locale.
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
// At no decimals 1.58 rounds up to 2 and 0.05 down to 0. At three, 1.58 is 1.580 and 0.05 is
// 0.050, hence "1580" and "0050" once the separators are gone. A number of decimals missing from
// this table fails the test below, so a locale using another one needs a row here.
constexpr ExpectedDigits kExpectedDigits[] = {{0, "2", "0"}, {2, "158", "005"}, {3, "1580", "0050"}};

TEST(RegionalFormat, EveryInstalledLocaleGivesValidTextWithTheRightDigits)
{
    const auto locales = installedLocales();
    // With only a few locales installed the loop would pass while proving very little.
    ASSERT_GT(locales.size(), 100u) << "install locales-all";
    for (const std::string &name : locales) {
        const MoneyFormat format(name);
        for (Currency amount : {0.05_cur, 1.58_cur, 7.25_cur, 152.25_cur}) {
            const std::string text = format.format(amount);
            ASSERT_FALSE(text.empty()) << name;
            ASSERT_TRUE(isValidUtf8(text)) << name;
        }
        // The fallback shows two decimals, so the expectation does not rely on what
        // fractionDigits() reports for it.
        const int decimals = format.isFallback() ? 2 : format.fractionDigits();
        const auto *const expected = std::find_if(std::begin(kExpectedDigits), std::end(kExpectedDigits),
                                                  [&](const ExpectedDigits &e) { return e.decimals == decimals; });
        // Has to be an ASSERT: the end pointer must not be dereferenced below.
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

// glibc's own conversion, independent of the code under test.
std::string wideToUtf8(const std::wstring &wide)
{
    const std::unique_ptr<void, int (*)(iconv_t)> cd(iconv_open("UTF-8", "WCHAR_T"), iconv_close);
    // iconv_open reports failure as (iconv_t)-1.
    if (cd.get() == reinterpret_cast<void *>(-1)) // NOLINT(performance-no-int-to-ptr)
        throw std::runtime_error("no iconv from WCHAR_T to UTF-8");
    // UTF-8 takes at most four bytes per code point, and glibc's wchar_t holds a whole code point,
    // so one iconv call always has enough room.
    std::string out(wide.size() * 4, '\0');
    // iconv takes a pointer to non-const input and moves it along, so it works on a copy.
    std::wstring in = wide;
    auto *inPtr = reinterpret_cast<char *>(in.data());
    std::size_t inLeft = in.size() * sizeof(wchar_t);
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv failed");
    // outLeft now counts the unused bytes. A lone euro sign starts with four, uses three and
    // leaves one to cut off.
    out.resize(out.size() - outLeft);
    return out;
}

// The digit string put_money wants: |amount| to `places` decimals, rounded
// half away from zero, at least one digit before the point, "-" in front
// when the rounded amount is below zero. Worked out on the decimal text of
// the count, not in arithmetic as the code under test does.
std::wstring moneyDigits(Currency amount, int places)
{
    // Works on the decimal text because the least count cannot be negated as a signed 64-bit
    // number, while its minus sign can simply be erased.
    std::string text = std::to_string(amount.tenThousandths());
    const bool negative = text.front() == '-';
    if (negative)
        text.erase(0, 1);
    // Four digits belong behind the point and one must stand before it: 0.05 is the count 500 and
    // becomes "00500".
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), '0');
    // The amount has only four decimals to keep; places beyond that are filled with zeros further
    // down. With 8 places "15800" ends as "158000000".
    const auto kept = static_cast<std::size_t>(std::min(places, 4));
    // The cut falls after the kept decimals. For 1.58 at two places, "15800" is cut at 5 - 4 + 2 =
    // 3, leaving "158".
    const std::size_t cut = text.size() - 4 + kept;
    std::string digits = text.substr(0, cut);
    // The first dropped digit alone decides, which is rounding half away from zero since the sign
    // is already off. 0.0005 at three places is "0000" followed by a 5 and becomes "0001". With
    // all four decimals kept there is no dropped digit to look at.
    if (kept < 4 && text[cut] >= '5') {
        // Carries through trailing nines. 9.996 at two places is "999" followed by a 6: every nine
        // turns to zero, i reaches 0, and a new leading 1 gives "1000", that is 10.00.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[i - 1];
    }
    digits.append(static_cast<std::size_t>(places) - kept, '0');
    while (digits.size() > static_cast<std::size_t>(places) + 1 && digits.front() == '0')
        digits.erase(0, 1);
    // put_money picks the negative sign and pattern from a leading "-", so an amount that rounded
    // to zero must not have one. -0.0040 at two places is "000" and stays unsigned.
    if (negative && digits.find_first_not_of('0') != std::string::npos)
        digits.insert(0, 1, '-');
    return {digits.begin(), digits.end()};
}

// What the library's own money_put makes of the amount, the way the format
// used to be built.
std::string libraryFormat(const std::locale &locale, Currency amount, int places, bool international = false)
{
    std::wostringstream out;
    out.imbue(locale);
    // showbase is what makes money_put write the currency symbol. The digits count the locale's
    // smallest unit, so "158" with two decimals is 1.58, and `international` selects the facet
    // with the three-letter code.
    out << std::showbase << std::put_money(moneyDigits(amount, places), international);
    return wideToUtf8(out.str());
}

// The library's international text with its doubled, leading and trailing
// blanks taken out, as the format by code shows it.
std::string tidyBlanks(const std::string &text)
{
    // A blank is kept only after a non-blank, so at most one can be left at the end. Only the
    // ASCII space counts: separators such as U+202F contain no 0x20 byte and pass through whole.
    std::string tidy;
    for (char c : text)
        if (c != ' ' || (!tidy.empty() && tidy.back() != ' '))
            tidy += c;
    if (!tidy.empty() && tidy.back() == ' ')
        tidy.pop_back();
    return tidy;
}

// Every case a layout rule depends on: below one unit, several groups, signs,
// rounding to each number of decimals, and the extremes.
constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
constexpr auto kLeast = std::numeric_limits<std::int64_t>::min();
// -12'345'678'951 is -1234567.8951, which rounds differently at each precision: -1234568 without
// decimals, -1234567.90 at two and -1234567.895 at three.
const Currency kAmounts[] = {0_cur, 0.05_cur, 1.58_cur, 7.25_cur, 152.25_cur, 1234567.89_cur,
                             Currency::fromTenThousandths(-15'800), Currency::fromTenThousandths(-12'345'678'951),
                             // Rounds to zero in every locale, so it must not show a minus.
                             Currency::fromTenThousandths(-40), 0.0005_cur, Currency::fromTenThousandths(kMost),
                             Currency::fromTenThousandths(kLeast)};

class EveryInstalledLocale : public testing::TestWithParam<quillmoor::CurrencyNaming> {};

// Builds the format and the standard library's facets from the same locale name and expects the
// same bytes for every amount. The facets also tell whether the format should have fallen back.
TEST_P(EveryInstalledLocale, MatchesTheLibrarysMoneyPut)
{
    const bool byCode = GetParam() == quillmoor::CurrencyNaming::Code;
    const MoneyFormat plain("C");
    const auto locales = installedLocales();
    ASSERT_GT(locales.size(), 100u) << "install locales-all";
    int compared = 0;
    for (const std::string &name : locales) {
        const MoneyFormat format(name, GetParam());
        const std::locale locale(name.c_str());
        const auto &punct = std::use_facet<std::moneypunct<wchar_t, false>>(locale);
        const auto &intl = std::use_facet<std::moneypunct<wchar_t, true>>(locale);
        // A locale may define different decimals for its national and international formats, so
        // they are read from the facet that matches the naming.
        const int places = byCode ? intl.frac_digits() : punct.frac_digits();
        // The format can follow a locale only if it has a symbol and 0 to 8 decimals. Otherwise it
        // must read exactly like the "C" format.
        if ((byCode ? intl.curr_symbol() : punct.curr_symbol()).empty() || places < 0 || places > 8) {
            EXPECT_TRUE(format.isFallback()) << name;
            for (Currency amount : kAmounts)
                EXPECT_EQ(format.format(amount), plain.format(amount)) << name << " " << amount.tenThousandths();
            continue;
        }
        ASSERT_FALSE(format.isFallback()) << name;
        ASSERT_EQ(format.fractionDigits(), places) << name;
        for (Currency amount : kAmounts) {
            const std::string library = libraryFormat(locale, amount, places, byCode);
            EXPECT_EQ(format.format(amount), byCode ? tidyBlanks(library) : library)
                << name << " " << amount.tenThousandths();
            // Counts only real comparisons, not fallbacks, so the check after the loop fails if
            // too many locales took the branch above.
            ++compared;
        }
    }
    // Nearly every installed locale has a currency of its own.
    EXPECT_GT(compared, static_cast<int>(std::size(kAmounts) * (locales.size() - 10)));
}

INSTANTIATE_TEST_SUITE_P(Namings, EveryInstalledLocale,
                         testing::Values(quillmoor::CurrencyNaming::Sign, quillmoor::CurrencyNaming::Code),
                         [](const testing::TestParamInfo<quillmoor::CurrencyNaming> &naming) {
                             return std::string(naming.param == quillmoor::CurrencyNaming::Code ? "Code" : "Sign");
                         });

// Layouts no installed locale has: the grouping rules' corners, decimals
// beyond the amount's four, signs of several characters, odd patterns.
struct Punct {
    const char *name;
    const wchar_t *symbol;
    const wchar_t *positive;
    const wchar_t *negative;
    wchar_t point;
    wchar_t separator;
    // Each byte is a group's size, counted from the point leftwards, and the last one repeats. A
    // size that is zero, negative or CHAR_MAX ends the grouping, leaving the remaining digits
    // together.
    std::string grouping;
    // Serves both as the facet's decimals and as the precision given to moneyDigits; the two must
    // agree or the library would put the point in the wrong place.
    int places;
    std::money_base::pattern positiveFormat;
    std::money_base::pattern negativeFormat;
};

void PrintTo(const Punct &p, std::ostream *os) { *os << p.name; }

// Inherits the facet id of moneypunct<wchar_t, false>, so in a locale it replaces the national
// format only. The international facet stays the classic one, which is why the layout tests
// compare without the international flag.
class MadeUpPunct : public std::moneypunct<wchar_t, false> {
public:
    explicit MadeUpPunct(Punct punct) : punct_(std::move(punct)) {}

protected:
    wchar_t do_decimal_point() const override { return punct_.point; }
    wchar_t do_thousands_sep() const override { return punct_.separator; }
    std::string do_grouping() const override { return punct_.grouping; }
    string_type do_curr_symbol() const override { return punct_.symbol; }
    string_type do_positive_sign() const override { return punct_.positive; }
    string_type do_negative_sign() const override { return punct_.negative; }
    int do_frac_digits() const override { return punct_.places; }
    pattern do_pos_format() const override { return punct_.positiveFormat; }
    pattern do_neg_format() const override { return punct_.negativeFormat; }

private:
    Punct punct_;
};

// The locale owns the new facet and deletes it with its last copy, as the facet's reference count
// starts at zero. money_put itself comes from the classic locale.
std::locale madeUpLocale(const Punct &punct) { return {std::locale::classic(), new MadeUpPunct(punct)}; }

using Money = std::money_base;
// A pattern lists the order of its four parts. With "$" and "-", this one gives "$-1.58" and the
// next "-1.58 $".
constexpr Money::pattern kSymbolSignValue{{Money::symbol, Money::sign, Money::value, Money::none}};
constexpr Money::pattern kSignValueSpaceSymbol{{Money::sign, Money::value, Money::space, Money::symbol}};
constexpr Money::pattern kNoneSymbolValueSign{{Money::none, Money::symbol, Money::value, Money::sign}};
constexpr Money::pattern kValueSpaceSymbolSign{{Money::value, Money::space, Money::symbol, Money::sign}};
constexpr Money::pattern kSpaceSymbolSignValue{{Money::space, Money::symbol, Money::sign, Money::value}};
// No sign field: money_put still appends a long sign's tail.
constexpr Money::pattern kSymbolValueNoSign{{Money::symbol, Money::value, Money::none, Money::none}};

class RegionalLayout : public testing::TestWithParam<Punct> {};

// Both sides read the same made-up facet, so a difference can come only from how they lay out the
// text.
TEST_P(RegionalLayout, MatchesTheLibrarysMoneyPut)
{
    const std::locale locale = madeUpLocale(GetParam());
    const MoneyFormat format(locale);
    ASSERT_FALSE(format.isFallback());
    for (Currency amount : kAmounts)
        EXPECT_EQ(format.format(amount), libraryFormat(locale, amount, GetParam().places)) << amount.tenThousandths();
}

// With the grouping "\3\2", 1234567.89 reads 12,34,567.89; with "\2\1\x7f" it reads 1234,5,67.89,
// as the last byte stops the grouping. Only a sign's first character stands at the sign's place,
// and the rest follows everything else: "()" around -1.58 gives "(1.58 $)", and "-~~" gives
// "EUR1,58-~~".
INSTANTIATE_TEST_SUITE_P(
    Layouts, RegionalLayout,
    testing::Values(
        Punct{"lakh", L"\u20b9", L"", L"-", L'.', L',', "\3\2", 2, kSymbolSignValue, kSymbolSignValue},
        Punct{"char_max_ends", L"$", L"", L"-", L'.', L',', "\2\1\x7f", 2, kSymbolSignValue, kSymbolSignValue},
        Punct{"negative_size_ends", L"$", L"", L"-", L'.', L',', "\xff\3", 2, kSymbolSignValue, kSymbolSignValue},
        Punct{"every_digit", L"$", L"", L"-", L'.', L'.', "\1", 2, kSymbolSignValue, kSymbolSignValue},
        Punct{"no_decimals", L"Y", L"", L"-", L'.', L'\'', "\2", 0, kSymbolSignValue, kSymbolSignValue},
        Punct{"six_decimals", L"kr", L"", L"-", L',', L'\u202f', "\3", 6, kValueSpaceSymbolSign, kSignValueSpaceSymbol},
        Punct{"eight_decimals", L"\u062f.\u0625.", L"", L"\u200f-", L'\u066b', L'\u066c', "\3", 8, kSymbolSignValue,
              kSymbolSignValue},
        Punct{"parentheses", L"$", L"", L"()", L'.', L',', "\3", 2, kSymbolSignValue, kSignValueSpaceSymbol},
        Punct{"long_positive_sign", L"EUR", L"+~", L"-~~", L',', L'.', "\3", 2, kNoneSymbolValueSign,
              kNoneSymbolValueSign},
        Punct{"no_sign_field", L"$", L"[+]", L"()", L'.', L',', "\3", 2, kSymbolValueNoSign, kSymbolValueNoSign},
        Punct{"astral_symbol", L"\U0001F4B0", L"", L"-", L'.', L'\u00a0', "\3", 3, kValueSpaceSymbolSign,
              kValueSpaceSymbolSign},
        Punct{"no_signs", L"$", L"", L"", L'.', L',', "\3", 2, kSymbolSignValue, kSymbolSignValue},
        Punct{"space_first", L"$", L"", L"-", L'.', L',', "\3", 2, kSpaceSymbolSignValue, kSpaceSymbolSignValue}),
    [](const testing::TestParamInfo<Punct> &layout) { return std::string(layout.param.name); });

// Nine decimals is one past the accepted limit. The facets use a decimal comma, so a format that
// wrongly followed them would show "1,58" and differ from the plain "1.58".
TEST(RegionalLayout, NoSymbolOrDecimalsOutOfRangeGiveThePlainFallback)
{
    const MoneyFormat plain("C");
    for (const Punct &punct :
         {Punct{"no_symbol", L"", L"", L"-", L',', L'.', "\3", 2, kSymbolSignValue, kSymbolSignValue},
          Punct{"nine_decimals", L"$", L"", L"-", L',', L'.', "\3", 9, kSymbolSignValue, kSymbolSignValue},
          Punct{"negative_decimals", L"$", L"", L"-", L',', L'.', "\3", -1, kSymbolSignValue, kSymbolSignValue}}) {
        const MoneyFormat format(madeUpLocale(punct));
        EXPECT_TRUE(format.isFallback()) << punct.name;
        for (Currency amount : kAmounts)
            EXPECT_EQ(format.format(amount), plain.format(amount)) << punct.name << " " << amount.tenThousandths();
    }
}

} // namespace
