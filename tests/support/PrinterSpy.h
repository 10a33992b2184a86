// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <functional>
#include <string>
#include <vector>

namespace quillmoor::testing {

using Page = std::vector<std::string>;

// Hands the window recording printers and keeps the page each one printed.
struct PrinterSpy {
    std::vector<Page> pages;
    int failAtOperation = -1; // given to each printer made
    int made = 0;
    // Runs as the document ends, where the real printer waits for the service.
    std::function<void()> whileEnding;
    // Also keeps a page whose document never ended, so that a summary cut short shows.
    bool keepUnfinished = false;

    PrintTargetFactory factory();
};

} // namespace quillmoor::testing
