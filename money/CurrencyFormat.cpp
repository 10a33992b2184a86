#include "CurrencyFormat.h"

#include <cstdlib>
#include <stdexcept>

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

std::int64_t powerOfTen(int exponent)
{
    std::int64_t p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// |amount| in units of 10^-digits, rounded half away from zero. Works in
// unsigned arithmetic so the most negative amount has a magnitude too.
std::uint64_t roundedMagnitude(Currency amount, int digits)
{
    const std::int64_t count = amount.tenThousandths();
    const std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const auto divisor = static_cast<std::uint64_t>(powerOfTen(4 - digits));
    std::uint64_t q = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++q;
    return q;
}

// Decimal digits of |amount| to `digits` places, at least one digit before
// the point; frac digits beyond four are plain zeros.
template <typename String>
void appendDigits(String &out, Currency amount, int digits)
{
    const int rounded = digits < 4 ? digits : 4;
    const std::uint64_t q = roundedMagnitude(amount, rounded);
    char buffer[24];
    int n = 0;
    for (std::uint64_t v = q; v; v /= 10)
        buffer[n++] = static_cast<char>('0' + v % 10);
    while (n < rounded + 1)
        buffer[n++] = '0';
    while (n)
        out += static_cast<typename String::value_type>(buffer[--n]);
    for (int i = rounded; i < digits; ++i)
        out += static_cast<typename String::value_type>('0');
}

std::string fallbackFormat(Currency amount)
{
    std::string digits;
    if (amount.tenThousandths() < 0 && roundedMagnitude(amount, 2) != 0)
        digits += '-';
    appendDigits(digits, amount, 2);
    digits.insert(digits.size() - 2, 1, '.');
    return digits;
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

// The library's facet is bound to its own stream iterator; this one writes
// into a reusable string. Facet destructors are protected, hence the class.
struct MoneyFormat::Put : std::money_put<wchar_t, Sink> {
    Put() : std::money_put<wchar_t, Sink>(1) {}
    ~Put() override = default;
};

MoneyFormat::MoneyFormat(const std::string &localeName)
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
    const auto &punct = std::use_facet<std::moneypunct<wchar_t, false>>(locale);
    // C and POSIX define no currency: no symbol and no meaningful decimals.
    if (punct.curr_symbol().empty() || punct.frac_digits() < 0 || punct.frac_digits() > 8)
        return;
    fracDigits_ = punct.frac_digits();
    io_.imbue(locale);
    io_.flags(std::ios_base::showbase);
    put_ = std::make_unique<Put>();
}

MoneyFormat::~MoneyFormat() = default;

void MoneyFormat::fillDigits(Currency amount) const
{
    digits_.clear();
    if (amount.tenThousandths() < 0 && roundedMagnitude(amount, fracDigits_ < 4 ? fracDigits_ : 4) != 0)
        digits_ += L'-';
    // Padding to one digit before the point: money_put would print ".05".
    appendDigits(digits_, amount, fracDigits_);
}

std::string MoneyFormat::format(Currency amount) const
{
    if (!put_)
        return fallbackFormat(amount);
    fillDigits(amount);
    wide_.clear();
    put_->put(std::back_inserter(wide_), false, io_, L' ', digits_);
    std::string text;
    text.reserve(wide_.size() + 8);
    for (wchar_t c : wide_)
        appendUtf8(text, static_cast<char32_t>(c));
    return text;
}

std::string formatCurrency(Currency amount)
{
    thread_local const MoneyFormat regional(
        moneyLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG")));
    return regional.format(amount);
}

} // namespace quillmoor
