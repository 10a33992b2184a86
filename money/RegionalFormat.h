// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "money/CurrencyFormat.h"

#include <string>

// Where the user's currency settings come from differs by platform: one
// source file per platform defines these two, and the build picks it.
namespace quillmoor {

// The amount in the user's settings, UTF-8, never empty.
std::string regionalFormat(Currency amount, CurrencyNaming naming);
// The sign those settings show amounts with; empty where there is none.
std::string regionalSign();

// The amount with `places` decimals after a ".", rounded half away from
// zero, a "-" in front when below zero: what C and POSIX show, and the
// number the platform's own formatter is handed.
std::string decimalText(Currency amount, int places);

} // namespace quillmoor
