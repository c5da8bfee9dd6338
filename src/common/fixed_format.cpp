#include "common/fixed_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t SCALE = 100000;  // five decimals
constexpr double SCALE_DOUBLE = 100000.0;
constexpr int SIGNIFICAND_BITS = 52;
constexpr int EXPONENT_BIAS = 1075;  // 1023 plus the 52 fraction bits, so value = significand * 2^exponent
// Below this binary exponent the scaled value fits 64 bits: significand * 10^5 < 2^70, and a
// shift by at least 7 leaves fewer than 64 bits. Larger magnitudes (above 2^46) go to to_chars.
constexpr int EXACT_MAX_EXPONENT = -7;
// From this shift on the scaled value is below a quarter, so it rounds to zero.
constexpr int ZERO_SHIFT = 72;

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

char* write_pair(char* out, std::uint64_t two_digits) {
    std::memcpy(out, DIGIT_PAIRS + 2 * two_digits, 2);
    return out + 2;
}

[[gnu::noinline]] char* write_long_unsigned(char* out, std::uint64_t value) {
    char digits[20];
    char* start = digits + sizeof digits;
    while (value >= 100) {
        start -= 2;
        write_pair(start, value % 100);
        value /= 100;
    }
    if (value >= 10) {
        start -= 2;
        write_pair(start, value);
    } else {
        *--start = static_cast<char>('0' + value);
    }
    const auto n = static_cast<std::size_t>(digits + sizeof digits - start);
    std::memcpy(out, start, n);
    return out + n;
}

char* write_unsigned(char* out, std::uint64_t value) {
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

// The magnitude times 10^5, rounded half to even on its exact binary value. Only for magnitudes
// with a binary exponent of at most EXACT_MAX_EXPONENT.
std::uint64_t exact_scaled(std::uint64_t significand, int exponent) {
    const int shift = -exponent;
    if (shift >= ZERO_SHIFT) return 0;
    const uint128 product = static_cast<uint128>(significand) * SCALE;
    auto scaled = static_cast<std::uint64_t>(product >> shift);
    const uint128 remainder = product & ((uint128{1} << shift) - 1);
    const uint128 half = uint128{1} << (shift - 1);
    if (remainder > half || (remainder == half && (scaled & 1) != 0)) ++scaled;
    return scaled;
}

// The sign, then scaled / 10^5 with five decimals.
char* write_scaled(char* out, bool negative, std::uint64_t scaled) {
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
[[gnu::noinline]] char* format_exact(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> SIGNIFICAND_BITS) & 0x7ff);
    std::uint64_t significand = bits & ((std::uint64_t{1} << SIGNIFICAND_BITS) - 1);
    int exponent = 1 - EXPONENT_BIAS;  // subnormal
    if (biased != 0) {
        significand |= std::uint64_t{1} << SIGNIFICAND_BITS;
        exponent = biased - EXPONENT_BIAS;
    }
    if (biased == 0x7ff || exponent > EXACT_MAX_EXPONENT) {
        return std::to_chars(out, out + FIXED5_MAX_CHARS, value, std::chars_format::fixed, 5).ptr;
    }
    return write_scaled(out, (bits >> 63) != 0, exact_scaled(significand, exponent));
}

}  // namespace

char* format_fixed5(char* out, double value) {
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

void append_fixed5(std::string& out, double value) {
    char text[FIXED5_MAX_CHARS];
    out.append(text, format_fixed5(text, value));
}
