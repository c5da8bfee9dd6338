#include "common/fixed_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int SIGNIFICAND_BITS = 52;
constexpr int EXPONENT_BIAS = 1075;  // 1023 plus the 52 fraction bits, so value = significand * 2^exponent
// Below this binary exponent the scaled value fits 64 bits: significand * 10^5 < 2^70, and a
// shift by at least 7 leaves fewer than 64 bits. Larger magnitudes (above 2^46) go to to_chars.
constexpr int EXACT_MAX_EXPONENT = -7;
// From this shift on the scaled value is below a quarter, so it rounds to zero.
constexpr int ZERO_SHIFT = 72;

using fixed5_detail::SCALE;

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

}  // namespace

namespace fixed5_detail {

char* write_long_unsigned(char* out, std::uint64_t value) {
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


// Values near a tie, and large ones: from the exact binary value.
char* format_exact(char* out, double value) {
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

}  // namespace fixed5_detail

void append_fixed5(std::string& out, double value) {
    char text[FIXED5_MAX_CHARS];
    out.append(text, format_fixed5(text, value));
}
