// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "money/Currency.h"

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

// One locale's currency format, laid out by the library's money_put. Nothing
// changes after construction, so one object may serve several threads.
class MoneyFormat {
public:
    // An unknown or broken name, or a locale without a currency format
    // (C, POSIX), gives the plain fallback: two decimals, ".", no symbol.
    explicit MoneyFormat(const std::string &localeName, CurrencyNaming naming = CurrencyNaming::Sign);
    // Keeps the locale; its moneypunct<wchar_t, false>, or <wchar_t, true>
    // for the code, says how amounts look.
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

    std::locale locale_;
    std::string symbol_;
    int fracDigits_ = 2;
    bool international_ = false;
    bool fallback_ = true;
};

// The amount in the user's regional currency format. The settings are read
// once, on first use, and kept for the whole run.
std::string formatCurrency(Currency amount);

// The sign formatCurrency shows with CurrencyNaming::Sign, so that the window
// can find out whether its fonts draw it; empty where there is none.
std::string regionalCurrencySign();

// Applies to every formatCurrency from now on, in every thread. Set once at
// start-up, before the first amount is shown.
void setCurrencyNaming(CurrencyNaming naming);

} // namespace quillmoor
