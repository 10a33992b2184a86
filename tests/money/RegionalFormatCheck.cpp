// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Prints what formatCurrency makes of 1.58 under this process's environment
// and fails unless it is the text given as the argument.
#include "money/CurrencyFormat.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    using namespace quillmoor::literals;
    if (argc != 2)
        return 2;
    const std::string text = quillmoor::formatCurrency(1.58_cur);
    // Twice, as the cached facet must give the same text again.
    const bool same = quillmoor::formatCurrency(1.58_cur) == text;
    std::printf("formatCurrency(1.58) = \"%s\", expected \"%s\"\n", text.c_str(), argv[1]);
    return text == argv[1] && same ? 0 : 1;
}
