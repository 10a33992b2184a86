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

// While tracing, the call stacks of the first allocations are kept.
inline constexpr int kMaxTraced = 8;
inline constexpr int kMaxFrames = 24;
struct AllocationTrace {
    void *frames[kMaxFrames];
    int depth;
    std::size_t size;
};
void startTracing();
// Returns how many were kept (at most kMaxTraced).
int stopTracing();
const AllocationTrace &trace(int index);

} // namespace quillmoor::bench
