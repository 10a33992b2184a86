#pragma once

#include "Currency.h"

#include <locale>
#include <string>

namespace quillmoor {

// The locale whose money format applies, as POSIX orders the settings:
// LC_ALL, then LC_MONETARY, then LANG; unset or empty ones are skipped.
std::string moneyLocaleName(const char *lcAll, const char *lcMonetary, const char *lang);

// How amounts name their currency: by the locale's own sign ("\uffe52"), or by
// its international code ("JPY 2") where that sign cannot be drawn.
enum class CurrencyNaming {
    Sign,
    Code,
};

// One locale's currency format, read once from its moneypunct facet and laid
// out here as money_put would, so that formatting builds no locale, stream
// or wide string: the returned string is the only allocation. Nothing
// changes after construction, so one object may serve several threads.
class MoneyFormat {
public:
    // An unknown or broken name, or a locale without a currency format
    // (C, POSIX), gives the plain fallback: two decimals, ".", no symbol.
    explicit MoneyFormat(const std::string &localeName, CurrencyNaming naming = CurrencyNaming::Sign);
    // The locale's moneypunct<wchar_t, false>, or <wchar_t, true> for its code,
    // read now; the locale is not kept.
    explicit MoneyFormat(const std::locale &locale, CurrencyNaming naming = CurrencyNaming::Sign);

    // UTF-8 text, never empty.
    [[nodiscard]] std::string format(Currency amount) const;
    [[nodiscard]] bool isFallback() const { return fallback_; }
    [[nodiscard]] int fractionDigits() const { return fracDigits_; }
    // As UTF-8; empty for the plain fallback.
    [[nodiscard]] const std::string &currencySymbol() const { return symbol_; }

private:
    template <bool International>
    void read(const std::moneypunct<wchar_t, International> &punct);

    // money_put writes a sign's first character where the pattern puts the
    // sign and the rest after everything else, as in "(1.58 $)".
    struct Sign {
        std::string first;
        std::string rest;
    };

    // The plain fallback's layout until a locale with a currency replaces it.
    std::string symbol_;
    Sign positive_;
    Sign negative_{"-", ""};
    std::string decimalPoint_ = ".";
    std::string thousandsSep_;
    std::string grouping_;
    std::money_base::pattern positiveFormat_{
        {std::money_base::sign, std::money_base::symbol, std::money_base::value, std::money_base::none}};
    std::money_base::pattern negativeFormat_ = positiveFormat_;
    int fracDigits_ = 2;
    bool fallback_ = true;
    bool tidyBlanks_ = false;
};

// The amount in the user's regional currency format; the settings are read
// on first use in each thread and kept.
std::string formatCurrency(Currency amount);

// The sign formatCurrency shows with CurrencyNaming::Sign, so that the window
// can find out whether its fonts draw it; empty where there is none.
std::string regionalCurrencySign();

// Applies to every formatCurrency from now on, in every thread.
void setCurrencyNaming(CurrencyNaming naming);

} // namespace quillmoor
