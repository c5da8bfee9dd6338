// Numbers printed exactly as printf("%.5f") prints them, without the cost of printf.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

// The widest result: sign, every integer digit of the largest finite double, point, five decimals.
constexpr std::size_t FIXED5_MAX_CHARS = 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 5;

// The quick path is inline, since the writers print every coordinate through it.
namespace fixed5_detail {

constexpr std::uint64_t SCALE = 100000;  // five decimals
constexpr double SCALE_DOUBLE = 100000.0;

// Below this magnitude the scaled double is within 2^-15 of the exact scaled value (it is below
// 2^37), so unless it lies within TIE_WINDOW of a half its nearest integer is the exact one's.
constexpr double QUICK_LIMIT = 1048576.0;  // 2^20
constexpr double TIE_WINDOW = 1.0 / 4096;  // 2^-12, well above the 2^-15 error

constexpr std::uint64_t TEN_THOUSANDTH_32 = 429497;  // 2^32 / 10^4, rounded up
constexpr std::uint64_t LOW_32 = 0xFFFFFFFF;

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char* write_pair(char* out, std::uint64_t two_digits) {
    std::memcpy(out, DIGIT_PAIRS + 2 * two_digits, 2);
    return out + 2;
}

[[gnu::noinline]] char* write_long_unsigned(char* out, std::uint64_t value);

inline char* write_unsigned(char* out, std::uint64_t value) {
    // Degrees have at most three digits.
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100) return write_pair(out, value);
    if (value < 1000) {
        *out = static_cast<char>('0' + value / 100);
        return write_pair(out + 1, value % 100);
    }
    return write_long_unsigned(out, value);
}

// The sign, then scaled / 10^5 with five decimals.
inline char* write_scaled(char* out, bool negative, std::uint64_t scaled) {
    if (negative) *out++ = '-';
    const std::uint64_t whole = scaled / SCALE;
    const auto decimals = static_cast<std::uint32_t>(scaled - whole * SCALE);
    out = write_unsigned(out, whole);
    // The decimals as a 32.32 fixed-point fraction of 10^4: each step lifts the next digits into
    // the integer half. The reciprocal is rounded up by less than 0.28 / 2^32, which over the
    // five digits stays below the 1 / 10^4 that could change one.
    std::uint64_t fixed = decimals * TEN_THOUSANDTH_32;
    *out = '.';
    out[1] = static_cast<char>('0' + (fixed >> 32));
    fixed = (fixed & LOW_32) * 100;
    write_pair(out + 2, fixed >> 32);
    fixed = (fixed & LOW_32) * 100;
    write_pair(out + 4, fixed >> 32);
    return out + 6;
}

// Values near a tie, and large ones: from the exact binary value.
[[gnu::noinline]] char* format_exact(char* out, double value);

}  // namespace fixed5_detail

// Writes value with five decimals, rounded half to even on its exact binary value, as "%.5f" does.
// Writes at most FIXED5_MAX_CHARS characters and returns the end of what it wrote.
inline char* format_fixed5(char* out, double value) {
    using namespace fixed5_detail;
    const double magnitude = std::fabs(value);
    if (magnitude < QUICK_LIMIT) {
        const double product = magnitude * SCALE_DOUBLE;
        // Below 2^37, so the signed conversions serve, and they are single instructions.
        const auto whole = static_cast<std::int64_t>(product);  // non-negative: truncation is floor
        const double fraction = product - static_cast<double>(whole);
        if (std::fabs(fraction - 0.5) > TIE_WINDOW) {
            return write_scaled(out, std::signbit(value), static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0));
        }
    }
    return format_exact(out, value);
}

void append_fixed5(std::string& out, double value);
