#include "mapout/fixed_format.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t SCALE = 100000;  // five decimals
constexpr int SIGNIFICAND_BITS = 52;
constexpr int EXPONENT_BIAS = 1075;  // 1023 plus the 52 fraction bits, so value = significand * 2^exponent
// Below this binary exponent the scaled value fits the fast path: significand * 10^5 < 2^70, and
// shifting by at least 7 leaves fewer than 64 bits. Larger magnitudes (above 2^46) take the slow path.
constexpr int FAST_MAX_EXPONENT = -7;
// From this shift on the scaled value is below a quarter, so it rounds to zero.
constexpr int ZERO_SHIFT = 72;

char* write_unsigned(char* out, std::uint64_t value) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

char* format_slow(char* out, double value) {
    return std::to_chars(out, out + FIXED5_MAX_CHARS, value, std::chars_format::fixed, 5).ptr;
}

}  // namespace

char* format_fixed5(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> SIGNIFICAND_BITS) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << SIGNIFICAND_BITS) - 1);
    if (biased == 0x7ff) return format_slow(out, value);

    std::uint64_t significand = fraction;
    int exponent = 1 - EXPONENT_BIAS;  // subnormal
    if (biased != 0) {
        significand |= std::uint64_t{1} << SIGNIFICAND_BITS;
        exponent = biased - EXPONENT_BIAS;
    }
    if (exponent > FAST_MAX_EXPONENT) return format_slow(out, value);

    const int shift = -exponent;
    std::uint64_t scaled = 0;
    if (shift < ZERO_SHIFT) {
        const uint128 product = static_cast<uint128>(significand) * SCALE;
        scaled = static_cast<std::uint64_t>(product >> shift);
        const uint128 remainder = product & ((uint128{1} << shift) - 1);
        const uint128 half = uint128{1} << (shift - 1);
        if (remainder > half || (remainder == half && (scaled & 1) != 0)) ++scaled;
    }

    if (negative) *out++ = '-';
    out = write_unsigned(out, scaled / SCALE);
    *out++ = '.';
    std::uint64_t decimals = scaled % SCALE;
    for (int i = 4; i >= 0; --i) {
        out[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    return out + 5;
}

void append_fixed5(std::string& out, double value) {
    char text[FIXED5_MAX_CHARS];
    out.append(text, format_fixed5(text, value));
}
