// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "CountingHooks.h"

#include <clocale>
#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace quillmoor::bench {

// Counts heap requests and C locale creations while still letting the real allocator and C library
// do the work. The replaced operator new forms go through two helpers that record the size and
// then allocate; the locale functions bump their counter and forward to the next definition of the
// same name. Nothing here resets or lowers the three counters, so a caller measures a stretch of
// work by the difference between two reads.
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gAllocatedBytes{0};
std::atomic<std::size_t> gLocaleCreations{0};

} // namespace quillmoor::bench

namespace {

// Runs before the allocation, so a request that then fails is counted too. Relaxed order keeps
// each total exact across threads, but a reader may see one counter updated before the other.
void note(std::size_t size)
{
    quillmoor::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    quillmoor::bench::gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
}

void *allocate(std::size_t size)
{
    note(size);
    // malloc(0) may return null, which operator new would take for failure and throw; asking for
    // one byte avoids that, while the byte count still grows by 0.
    return std::malloc(size != 0 ? size : 1);
}

void *allocateAligned(std::size_t size, std::align_val_t alignment)
{
    note(size);
    const auto a = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment, as C11 asked of aligned_alloc: 100 bytes
    // at alignment 64 become 163 / 64 * 64 = 128. The counter has the 100 requested.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

} // namespace

void *operator new(std::size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}
// Null passes straight to the caller here, since this form must not throw.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new(std::size_t size, std::align_val_t a)
{
    if (void *p = allocateAligned(size, a))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size, std::align_val_t a)
{
    if (void *p = allocateAligned(size, a))
        return p;
    throw std::bad_alloc();
}
// Memory from malloc and from aligned_alloc is both released by free, so the sized, aligned and
// nothrow forms below can ignore their extra arguments.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

// libstdc++ makes every named std::locale through these; the executable's
// definitions come before glibc's when libstdc++'s calls are bound. The
// reserved names are glibc's own, the ones libstdc++ calls.
extern "C" {
locale_t __newlocale(int mask, const char *name, locale_t base) noexcept // NOLINT(bugprone-reserved-identifier)
{
    using Fn = locale_t (*)(int, const char *, locale_t);
    // RTLD_NEXT skips this definition; calling the function by name would recurse without end. The
    // static keeps the lookup to the first call.
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "__newlocale"));
    quillmoor::bench::gLocaleCreations.fetch_add(1, std::memory_order_relaxed);
    return real(mask, name, base);
}
// Named as <locale.h> names them.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
locale_t newlocale(int __category_mask, const char *__locale, locale_t __base) noexcept
{
    using Fn = locale_t (*)(int, const char *, locale_t);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "newlocale"));
    quillmoor::bench::gLocaleCreations.fetch_add(1, std::memory_order_relaxed);
    return real(__category_mask, __locale, __base);
}
locale_t __duplocale(locale_t base) noexcept // NOLINT(bugprone-reserved-identifier)
{
    using Fn = locale_t (*)(locale_t);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "__duplocale"));
    quillmoor::bench::gLocaleCreations.fetch_add(1, std::memory_order_relaxed);
    return real(base);
}
}
