// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

// Counters kept by the executable's own global operator new and by
// interposed C locale constructors; link CountingHooks.cpp to have them.

#include <atomic>
#include <cstddef>

namespace quillmoor::bench {

extern std::atomic<std::size_t> gAllocations;
extern std::atomic<std::size_t> gAllocatedBytes;
// newlocale, __newlocale and __duplocale calls: every named std::locale makes some.
extern std::atomic<std::size_t> gLocaleCreations;

} // namespace quillmoor::bench
