// Counts every heap allocation the process makes, so a test can see what
// one call of MoneyFormat::format costs. A binary of its own: the counting
// operator new replaces the global one for everything linked in.
#include "CurrencyFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

namespace {

std::atomic<long> allocations{0};

void *allocate(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocations;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a non-zero multiple of the alignment.
    const std::size_t rounded = size != 0 ? (size + align - 1) / align * align : align;
    if (void *p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void *operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using quillmoor::Currency;
using quillmoor::MoneyFormat;
using namespace quillmoor::literals;

// Allocations made while formatting, the returned string's own included.
long allocationsOf(const MoneyFormat &format, Currency amount, std::string &text)
{
    const long before = allocations.load();
    text = format.format(amount);
    return allocations.load() - before;
}

TEST(RegionalFormatAllocation, TheCounterSeesAStringThatOutgrowsItsInlineBuffer)
{
    const long before = allocations.load();
    std::string text(std::string().capacity() + 1, 'x');
    EXPECT_EQ(allocations.load() - before, 1);
}

TEST(RegionalFormatAllocation, ShortTextAllocatesNothing)
{
    const MoneyFormat format("en_US.UTF-8");
    std::string text;
    // The first call after construction: nothing is left to build lazily.
    EXPECT_EQ(allocationsOf(format, 1.58_cur, text), 0);
    EXPECT_EQ(text, "$1.58");
}

struct AllocationCase {
    const char *locale;
    Currency amount;
};

void PrintTo(const AllocationCase &c, std::ostream *os) { *os << c.locale << " " << c.amount.tenThousandths(); }

class RegionalFormatAllocations : public testing::TestWithParam<AllocationCase> {};

// One allocation for a text too long for the inline buffer, none otherwise:
// the result is reserved at its full size up front and never regrows.
TEST_P(RegionalFormatAllocations, OnlyTheResultAllocates)
{
    const MoneyFormat format(GetParam().locale);
    std::string text;
    const long count = allocationsOf(format, GetParam().amount, text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(count, text.size() > std::string().capacity() ? 1 : 0) << text << " (" << text.size() << " bytes)";
    // Again on the same object: formatting leaves nothing behind to reuse.
    EXPECT_EQ(allocationsOf(format, GetParam().amount, text), count) << text;
}

constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
constexpr auto kLeast = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Amounts, RegionalFormatAllocations,
    testing::Values(AllocationCase{"en_US.UTF-8", 1.58_cur}, AllocationCase{"en_US.UTF-8", 1234567.89_cur},
                    AllocationCase{"en_US.UTF-8", Currency::fromTenThousandths(kMost)},
                    AllocationCase{"en_US.UTF-8", Currency::fromTenThousandths(kLeast)},
                    // Multi-byte symbol and separator: the reserve counts bytes, not characters.
                    AllocationCase{"de_DE.UTF-8", 1234567.89_cur}, AllocationCase{"fr_FR.UTF-8", 1234567.89_cur},
                    AllocationCase{"ar_KW.UTF-8", Currency::fromTenThousandths(-15'800)},
                    AllocationCase{"ru_RU.KOI8-R", 1234.56_cur}, AllocationCase{"ja_JP.UTF-8", 7.25_cur},
                    // Exactly the inline buffer: a reserve one byte too long would allocate.
                    AllocationCase{"en_US.UTF-8", 123456789.01_cur},
                    AllocationCase{"de_DE.UTF-8", Currency::fromTenThousandths(-1'234'567'800)},
                    // A sign in two parts, "(" and ")".
                    AllocationCase{"en_HK.UTF-8", Currency::fromTenThousandths(-15'800)},
                    AllocationCase{"en_HK.UTF-8", Currency::fromTenThousandths(-12'345'678'900)},
                    AllocationCase{"C", 1.58_cur}, AllocationCase{"C", Currency::fromTenThousandths(kLeast)}));

} // namespace
