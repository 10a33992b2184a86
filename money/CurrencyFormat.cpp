// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "money/CurrencyFormat.h"
#include "money/EnvironmentValue.h"
#include "money/RegionalFormat.h"

#include <atomic>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace quillmoor {

namespace {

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

// The digits money_put wants for `places` decimals: |amount| rounded half away
// from zero, at least one digit before the point (money_put would print
// ".05"), "-" in front when the rounded amount is below zero. Works in
// unsigned arithmetic so the most negative amount has a magnitude too.
std::wstring moneyDigits(Currency amount, int places)
{
    const int exact = places < 4 ? places : 4;
    const std::int64_t count = amount.tenThousandths();
    const std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    std::uint64_t divisor = 1;
    for (int i = exact; i < 4; ++i)
        divisor *= 10;
    std::uint64_t rounded = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++rounded;
    std::wstring digits = std::to_wstring(rounded);
    const auto wanted = static_cast<std::size_t>(exact) + 1;
    if (digits.size() < wanted)
        digits.insert(0, wanted - digits.size(), L'0');
    digits.append(static_cast<std::size_t>(places - exact), L'0');
    // An amount that rounds to zero reads as zero, not "-0.00".
    if (count < 0 && rounded != 0)
        digits.insert(0, 1, L'-');
    return digits;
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

MoneyFormat::MoneyFormat(const std::locale &locale, CurrencyNaming naming) : locale_(locale)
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
    symbol_ = utf8(symbol);
    fracDigits_ = punct.frac_digits();
    international_ = International;
    fallback_ = false;
}

std::string MoneyFormat::format(Currency amount) const
{
    if (fallback_)
        return decimalText(amount, 2);
    std::wostringstream out;
    out.imbue(locale_);
    out << std::showbase << std::put_money(moneyDigits(amount, fracDigits_), international_);
    std::string text = utf8(out.str());
    // The international symbol carries the blank that parts it from the
    // amount ("JPY "), which the pattern's own space would double.
    if (international_)
        tidyBlanks(text);
    return text;
}

std::string decimalText(Currency amount, int places)
{
    std::wstring digits = moneyDigits(amount, places);
    if (places > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(places), 1, L'.');
    return utf8(digits);
}

namespace {

std::atomic<CurrencyNaming> currencyNaming{CurrencyNaming::Sign};

} // namespace

std::string formatCurrency(Currency amount)
{
    return regionalFormat(amount, currencyNaming.load(std::memory_order_relaxed));
}

std::string regionalCurrencySign() { return regionalSign(); }

void setCurrencyNaming(CurrencyNaming naming) { currencyNaming.store(naming, std::memory_order_relaxed); }

} // namespace quillmoor
