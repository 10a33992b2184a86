// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace quillmoor {

// Exact fixed-point money: a signed count of ten-thousandths of the unit.
// Amounts are never held in binary floating point, so 1.58 + 1.71 is 3.29.
class Currency {
public:
    static constexpr std::int64_t kScale = 10'000;

    constexpr Currency() = default;

    static constexpr Currency fromTenThousandths(std::int64_t count) { return Currency(count); }

    // Whole units, e.g. the rates 1, 2 and 4.
    static constexpr Currency fromUnits(std::int64_t units)
    {
        if (units > kMax / kScale || units < kMin / kScale)
            throw std::overflow_error("currency amount out of range");
        return Currency(units * kScale);
    }

    // A decimal constant such as "7.25", read digit by digit and rounded to the
    // nearest ten-thousandth, half away from zero.
    static constexpr Currency parse(std::string_view text)
    {
        std::size_t i = 0;
        const bool negative = !text.empty() && text[0] == '-';
        if (negative || (!text.empty() && text[0] == '+'))
            ++i;
        std::int64_t count = 0;
        bool anyDigit = false;
        for (; i < text.size() && text[i] != '.'; ++i)
            count = accumulateDigit(count, text[i], anyDigit);
        count = scaleUp(count, kScale);
        if (i < text.size())
            ++i; // the decimal point
        std::int64_t place = kScale / 10;
        for (; i < text.size() && place > 0; ++i, place /= 10)
            count = addChecked(count, digitValue(text[i], anyDigit) * place);
        if (i < text.size() && digitValue(text[i], anyDigit) >= 5)
            count = addChecked(count, 1);
        for (; i < text.size(); ++i)
            digitValue(text[i], anyDigit);
        if (!anyDigit)
            throw std::invalid_argument("not a decimal amount");
        return Currency(negative ? -count : count);
    }

    [[nodiscard]] constexpr std::int64_t tenThousandths() const { return count_; }

    // Strictly greater than zero: zero is not positive.
    [[nodiscard]] constexpr bool isPositive() const { return count_ > 0; }

    // Throws std::overflow_error when the exact sum does not fit; neither operand changes.
    [[nodiscard]] constexpr Currency operator+(Currency other) const
    {
        return Currency(addChecked(count_, other.count_));
    }

    constexpr Currency &operator+=(Currency other)
    {
        count_ = addChecked(count_, other.count_);
        return *this;
    }

    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the synthesized "<=> 0".
    constexpr auto operator<=>(const Currency &) const = default;

private:
    static constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

    constexpr explicit Currency(std::int64_t count) : count_(count) {}

    static constexpr std::int64_t addChecked(std::int64_t a, std::int64_t b)
    {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            throw std::overflow_error("currency sum out of range");
        return sum;
    }

    static constexpr std::int64_t scaleUp(std::int64_t value, std::int64_t factor)
    {
        std::int64_t product = 0;
        if (__builtin_mul_overflow(value, factor, &product))
            throw std::overflow_error("currency amount out of range");
        return product;
    }

    static constexpr std::int64_t digitValue(char c, bool &anyDigit)
    {
        if (c < '0' || c > '9')
            throw std::invalid_argument("not a decimal amount");
        anyDigit = true;
        return c - '0';
    }

    static constexpr std::int64_t accumulateDigit(std::int64_t value, char c, bool &anyDigit)
    {
        return addChecked(scaleUp(value, 10), digitValue(c, anyDigit));
    }

    std::int64_t count_ = 0;
};

namespace literals {

// 1.58_cur and 2_cur: the compiler hands over the literal's characters,
// so no binary floating-point value ever exists.
template <char... Chars>
consteval Currency operator""_cur()
{
    constexpr char text[] = {Chars...};
    return Currency::parse(std::string_view(text, sizeof...(Chars)));
}

} // namespace literals

} // namespace quillmoor
