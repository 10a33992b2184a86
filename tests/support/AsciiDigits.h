// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace quillmoor::testing {

// The digits 0-9 of a text in their order: what a currency text says of its
// amount, whatever signs, separators and spaces a locale puts around them.
inline std::string asciiDigits(const std::string &text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

} // namespace quillmoor::testing
