#include "CurrencyFormat.h"

#include <atomic>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace quillmoor {

namespace {

bool isSet(const char *value) { return value != nullptr && *value != '\0'; }

// glibc's wchar_t holds UCS-4 code points whatever the locale's encoding,
// so this is exact for ISO-8859, EUC and KOI8 locales alike.
void appendUtf8(std::string &out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8(std::wstring_view text)
{
    std::string out;
    for (wchar_t c : text)
        appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::uint64_t powerOfTen(int exponent)
{
    std::uint64_t p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// |amount| in units of 10^-places, rounded half away from zero. Works in
// unsigned arithmetic so the most negative amount has a magnitude too.
std::uint64_t roundedMagnitude(Currency amount, int places)
{
    const std::int64_t count = amount.tenThousandths();
    const std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::uint64_t divisor = powerOfTen(4 - places);
    std::uint64_t q = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++q;
    return q;
}

// Room for the 20 digits of any 64-bit magnitude and up to 8 decimals.
constexpr std::size_t kDigitRoom = 32;

// The decimal digits of `magnitude` (which has `exact` decimals) shown with
// `places` decimals and at least one digit before the point: money_put would
// print ".05". Decimals beyond `exact` are plain zeros. Returns the count.
std::size_t writeDigits(char (&out)[kDigitRoom], std::uint64_t magnitude, int exact, int places)
{
    char reversed[kDigitRoom];
    std::size_t n = 0;
    for (std::uint64_t v = magnitude; v != 0; v /= 10)
        reversed[n++] = static_cast<char>('0' + v % 10);
    while (n < static_cast<std::size_t>(exact) + 1)
        reversed[n++] = '0';
    std::size_t length = 0;
    while (n > 0)
        out[length++] = reversed[--n];
    for (int i = exact; i < places; ++i)
        out[length++] = '0';
    return length;
}

// Where money_put's grouping (std::__add_grouping) puts separators, counted
// from the right: `lead` digits, then `repeats` groups of the last listed
// size, then the groups listed before it, the first size rightmost.
struct Groups {
    std::size_t lead = 0;
    std::size_t repeats = 0;
    std::size_t listed = 0;
};

// A size of CHAR_MAX or not above zero means no further grouping.
bool endsGrouping(char size) { return static_cast<signed char>(size) <= 0 || size == CHAR_MAX; }

Groups groupsOf(const std::string &grouping, std::size_t digits)
{
    Groups groups;
    groups.lead = digits;
    if (grouping.empty())
        return groups;
    while (!endsGrouping(grouping[groups.listed]) && groups.lead > static_cast<std::size_t>(grouping[groups.listed])) {
        groups.lead -= static_cast<std::size_t>(grouping[groups.listed]);
        if (groups.listed + 1 < grouping.size())
            ++groups.listed;
        else
            ++groups.repeats;
    }
    return groups;
}

// Takes out doubled, leading and trailing blanks in place.
void tidyBlanks(std::string &text)
{
    std::size_t length = 0;
    for (char c : text)
        if (c != ' ' || (length > 0 && text[length - 1] != ' '))
            text[length++] = c;
    if (length > 0 && text[length - 1] == ' ')
        --length;
    text.resize(length);
}

} // namespace

std::string moneyLocaleName(const char *lcAll, const char *lcMonetary, const char *lang)
{
    if (isSet(lcAll))
        return lcAll;
    if (isSet(lcMonetary))
        return lcMonetary;
    if (isSet(lang))
        return lang;
    return "C";
}

MoneyFormat::MoneyFormat(const std::string &localeName, CurrencyNaming naming)
{
    // An empty name would mean "the environment's" to std::locale.
    if (localeName.empty())
        return;
    std::locale locale;
    try {
        locale = std::locale(localeName.c_str());
    } catch (const std::runtime_error &) {
        return;
    }
    *this = MoneyFormat(locale, naming);
}

MoneyFormat::MoneyFormat(const std::locale &locale, CurrencyNaming naming)
{
    if (naming == CurrencyNaming::Code)
        read(std::use_facet<std::moneypunct<wchar_t, true>>(locale));
    else
        read(std::use_facet<std::moneypunct<wchar_t, false>>(locale));
}

template <bool International>
void MoneyFormat::read(const std::moneypunct<wchar_t, International> &punct)
{
    const std::wstring symbol = punct.curr_symbol();
    // C and POSIX define no currency: no symbol and no meaningful decimals.
    if (symbol.find_first_not_of(L' ') == std::wstring::npos || punct.frac_digits() < 0 || punct.frac_digits() > 8)
        return;
    const auto signOf = [](std::wstring_view sign) {
        return Sign{utf8(sign.substr(0, 1)), utf8(sign.substr(sign.empty() ? 0 : 1))};
    };
    symbol_ = utf8(symbol);
    // The international symbol carries the blank that parts it from the
    // amount ("JPY "), which the pattern's own space would double.
    tidyBlanks_ = International;
    positive_ = signOf(punct.positive_sign());
    negative_ = signOf(punct.negative_sign());
    const wchar_t point = punct.decimal_point();
    const wchar_t separator = punct.thousands_sep();
    decimalPoint_ = utf8(std::wstring_view(&point, 1));
    thousandsSep_ = utf8(std::wstring_view(&separator, 1));
    grouping_ = punct.grouping();
    positiveFormat_ = punct.pos_format();
    negativeFormat_ = punct.neg_format();
    fracDigits_ = punct.frac_digits();
    fallback_ = false;
}

std::string MoneyFormat::format(Currency amount) const
{
    const int exact = fracDigits_ < 4 ? fracDigits_ : 4;
    const std::uint64_t magnitude = roundedMagnitude(amount, exact);
    // An amount that rounds to zero reads as zero, not "-0.00".
    const bool negative = amount.tenThousandths() < 0 && magnitude != 0;
    const Sign &sign = negative ? negative_ : positive_;
    const std::money_base::pattern &pattern = negative ? negativeFormat_ : positiveFormat_;

    char digits[kDigitRoom];
    const std::size_t digitCount = writeDigits(digits, magnitude, exact, fracDigits_);
    const auto fraction = static_cast<std::size_t>(fracDigits_);
    const std::size_t integerDigits = digitCount - fraction;
    const Groups groups = groupsOf(grouping_, integerDigits);

    std::size_t valueSize = integerDigits + (groups.repeats + groups.listed) * thousandsSep_.size();
    if (fraction > 0)
        valueSize += decimalPoint_.size() + fraction;
    std::size_t size = sign.rest.size();
    for (char field : pattern.field) {
        switch (field) {
        case std::money_base::symbol: size += symbol_.size(); break;
        case std::money_base::sign: size += sign.first.size(); break;
        case std::money_base::value: size += valueSize; break;
        case std::money_base::space: size += 1; break;
        default: break;
        }
    }

    std::string text;
    text.reserve(size);
    for (char field : pattern.field) {
        switch (field) {
        case std::money_base::symbol: text += symbol_; break;
        case std::money_base::sign: text += sign.first; break;
        case std::money_base::value: {
            const char *next = digits;
            text.append(next, groups.lead);
            next += groups.lead;
            const auto group = [&](char groupSize) {
                text += thousandsSep_;
                text.append(next, static_cast<std::size_t>(groupSize));
                next += groupSize;
            };
            for (std::size_t i = 0; i < groups.repeats; ++i)
                group(grouping_[groups.listed]);
            for (std::size_t i = groups.listed; i-- > 0;)
                group(grouping_[i]);
            if (fraction > 0) {
                text += decimalPoint_;
                text.append(next, fraction);
            }
            break;
        }
        case std::money_base::space: text += ' '; break;
        default: break;
        }
    }
    text += sign.rest;
    // A short reserve would regrow the string, a long one could allocate needlessly.
    assert(text.size() == size);
    if (tidyBlanks_)
        tidyBlanks(text);
    return text;
}

namespace {

std::atomic<CurrencyNaming> currencyNaming{CurrencyNaming::Sign};

std::string regionalLocaleName()
{
    return moneyLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
}

const MoneyFormat &regionalFormat(CurrencyNaming naming)
{
    if (naming == CurrencyNaming::Code) {
        thread_local const MoneyFormat byCode(regionalLocaleName(), CurrencyNaming::Code);
        return byCode;
    }
    thread_local const MoneyFormat bySign(regionalLocaleName(), CurrencyNaming::Sign);
    return bySign;
}

} // namespace

std::string formatCurrency(Currency amount)
{
    return regionalFormat(currencyNaming.load(std::memory_order_relaxed)).format(amount);
}

std::string regionalCurrencySign() { return regionalFormat(CurrencyNaming::Sign).currencySymbol(); }

void setCurrencyNaming(CurrencyNaming naming) { currencyNaming.store(naming, std::memory_order_relaxed); }

} // namespace quillmoor
