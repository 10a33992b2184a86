// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "money/RegionalFormat.h"

#include <cstdlib>

namespace quillmoor {

namespace {

std::string regionalLocaleName()
{
    return moneyLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
}

// The two namings have separate statics, each built from the environment on the first call that
// asks for it. A change of naming therefore picks the other object and leaves references already
// handed out valid, and concurrent first calls construct it once.
const MoneyFormat &userFormat(CurrencyNaming naming)
{
    if (naming == CurrencyNaming::Code) {
        static const MoneyFormat byCode(regionalLocaleName(), CurrencyNaming::Code);
        return byCode;
    }
    static const MoneyFormat bySign(regionalLocaleName(), CurrencyNaming::Sign);
    return bySign;
}

} // namespace

std::string regionalFormat(Currency amount, CurrencyNaming naming) { return userFormat(naming).format(amount); }

std::string regionalSign() { return userFormat(CurrencyNaming::Sign).currencySymbol(); }

} // namespace quillmoor
