// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The user's regional settings as Windows keeps them. MinGW's std::locale
// knows no name but "C", so the library's money_put cannot be used here.
#include "money/RegionalFormat.h"

#include <windows.h>

#include <numeric>
#include <string_view>

namespace quillmoor {

namespace {

// Asks for the size first, then for the text. The size counts the terminating null, so 1 means an
// empty setting and 0 a failed call; both give an empty string.
std::wstring localeText(LCTYPE type)
{
    const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text.data(), size) == 0)
        return {};
    text.resize(static_cast<std::size_t>(size) - 1);
    return text;
}

UINT localeNumber(LCTYPE type, UINT fallback)
{
    // With LOCALE_RETURN_NUMBER the call writes a binary DWORD into the text buffer, whose size is
    // still counted in wchar_t: 4 / 2 = 2.
    DWORD value = 0;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the API's own way to return a number.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value),
                        sizeof value / sizeof(wchar_t)) == 0)
        return fallback;
    return value;
}

std::string utf8(std::wstring_view text)
{
    // WideCharToMultiByte reports a length of zero as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

// "3;0" is 3, "3;2;0" is 32 and "3" is 30 in CURRENCYFMTW's Grouping.
UINT grouping(std::wstring_view text)
{
    // Semicolons are skipped, so "3;2;0" adds up to 320 and "3" to 3; an empty setting gives 0,
    // which means no grouping.
    const UINT value = std::accumulate(text.begin(), text.end(), UINT{0}, [](UINT sum, wchar_t c) {
        return c >= L'0' && c <= L'9' ? sum * 10 + static_cast<UINT>(c - L'0') : sum;
    });
    // A closing ";0" repeats the last group. Grouping says so by having no final zero, hence 320
    // becomes 32, while a plain "3" gains one and becomes 30.
    if (text.size() >= 2 && text.substr(text.size() - 2) == L";0")
        return value / 10;
    return value * 10;
}

// The same place for the code as for the sign, with a blank between the
// code and the number ("JPY 2", "1,58 EUR"): the orders that have none
// are swapped for their spaced twins.
UINT spacedPositiveOrder(UINT order) { return order < 2 ? order + 2 : order; }

UINT spacedNegativeOrder(UINT order)
{
    // Indexed by the unspaced order: 1, "-$1.1", becomes 9, "-$ 1.1", and 0, "($1.1)", becomes 14,
    // "($ 1.1)". Orders from 8 up already have the blank.
    constexpr UINT kSpaced[] = {14, 9, 12, 11, 15, 8, 13, 10};
    return order < 8 ? kSpaced[order] : order;
}

// Owns the strings that format_ points into, so a copy would point into the original's buffers;
// copying is deleted for that reason.
class UserFormat {
public:
    explicit UserFormat(CurrencyNaming naming)
        : decimal_(localeText(LOCALE_SMONDECIMALSEP)), thousands_(localeText(LOCALE_SMONTHOUSANDSEP)),
          symbol_(localeText(LOCALE_SCURRENCY))
    {
        const bool byCode = naming == CurrencyNaming::Code;
        UINT digits = localeNumber(byCode ? LOCALE_IINTLCURRDIGITS : LOCALE_ICURRDIGITS, 2);
        if (digits > 9)
            digits = 2;
        format_.NumDigits = digits;
        format_.LeadingZero = localeNumber(LOCALE_ILZERO, 1);
        format_.Grouping = grouping(localeText(LOCALE_SMONGROUPING));
        format_.PositiveOrder = localeNumber(LOCALE_ICURRENCY, 0);
        format_.NegativeOrder = localeNumber(LOCALE_INEGCURR, 1);
        if (byCode) {
            std::wstring code = localeText(LOCALE_SINTLSYMBOL);
            // Without a code the sign stays, together with its own unspaced orders.
            if (!code.empty()) {
                symbol_ = std::move(code);
                format_.PositiveOrder = spacedPositiveOrder(format_.PositiveOrder);
                format_.NegativeOrder = spacedNegativeOrder(format_.NegativeOrder);
            }
        }
        // Taken last, because moving the code into symbol_ can replace its buffer.
        format_.lpDecimalSep = decimal_.data();
        format_.lpThousandSep = thousands_.data();
        format_.lpCurrencySymbol = symbol_.data();
        // Read afresh, since symbol_ may hold the code by now.
        sign_ = utf8(localeText(LOCALE_SCURRENCY));
    }

    UserFormat(const UserFormat &) = delete;
    UserFormat &operator=(const UserFormat &) = delete;

    [[nodiscard]] std::string format(Currency amount) const
    {
        const int places = static_cast<int>(format_.NumDigits);
        // Rounded here to exactly NumDigits places, so the system has nothing left to round: 1.585
        // at two places is handed over as "1.59".
        const std::string number = decimalText(amount, places);
        // Widening byte by byte is enough, as the number consists of ASCII digits, "-" and ".".
        const std::wstring value(number.begin(), number.end());
        wchar_t text[128];
        const int length =
            GetCurrencyFormatEx(LOCALE_NAME_USER_DEFAULT, 0, value.c_str(), &format_, text, std::size(text));
        // Settings the system refuses still give a readable amount.
        if (length <= 1)
            return decimalText(amount, places);
        return utf8(std::wstring_view(text, static_cast<std::size_t>(length) - 1));
    }

    [[nodiscard]] const std::string &sign() const { return sign_; }

private:
    std::wstring decimal_;
    std::wstring thousands_;
    std::wstring symbol_;
    CURRENCYFMTW format_{};
    std::string sign_;
};

const UserFormat &userFormat(CurrencyNaming naming)
{
    if (naming == CurrencyNaming::Code) {
        static const UserFormat byCode(CurrencyNaming::Code);
        return byCode;
    }
    static const UserFormat bySign(CurrencyNaming::Sign);
    return bySign;
}

} // namespace

std::string regionalFormat(Currency amount, CurrencyNaming naming) { return userFormat(naming).format(amount); }

// Asks the by-sign object even while amounts are shown by code.
std::string regionalSign() { return userFormat(CurrencyNaming::Sign).sign(); }

} // namespace quillmoor
