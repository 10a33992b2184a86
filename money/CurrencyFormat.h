#pragma once

#include "Currency.h"

#include <iterator>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

namespace quillmoor {

// The locale whose money format applies, as POSIX orders the settings:
// LC_ALL, then LC_MONETARY, then LANG; unset or empty ones are skipped.
std::string moneyLocaleName(const char *lcAll, const char *lcMonetary, const char *lang);

// One locale's currency format, looked up once. Not for concurrent use:
// formatting reuses the object's scratch buffers.
class MoneyFormat {
public:
    // An unknown or broken name, or a locale without a currency format
    // (C, POSIX), gives the plain fallback: two decimals, ".", no symbol.
    explicit MoneyFormat(const std::string &localeName);
    ~MoneyFormat();
    MoneyFormat(const MoneyFormat &) = delete;
    MoneyFormat &operator=(const MoneyFormat &) = delete;

    // UTF-8 text, never empty.
    [[nodiscard]] std::string format(Currency amount) const;
    [[nodiscard]] bool isFallback() const { return !put_; }
    [[nodiscard]] int fractionDigits() const { return fracDigits_; }

private:
    using Sink = std::back_insert_iterator<std::wstring>;
    struct Put;

    void fillDigits(Currency amount) const;

    std::unique_ptr<Put> put_;
    mutable std::wostringstream io_; // carries the locale and showbase; never written to
    int fracDigits_ = 2;
    mutable std::wstring digits_;
    mutable std::wstring wide_;
};

// The amount in the user's regional currency format; the settings are read
// on first use in each thread and kept.
std::string formatCurrency(Currency amount);

} // namespace quillmoor
