#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "common/fixed_format.h"

namespace {

std::string by_printf(double value) {
    char text[FIXED5_MAX_CHARS + 1];
    const int n = std::snprintf(text, sizeof text, "%.5f", value);
    return std::string(text, static_cast<std::size_t>(n));
}

std::string by_format(double value) {
    std::string text;
    append_fixed5(text, value);
    return text;
}

// Counts the values of which the two disagree, printing the first few.
int mismatches(double value, int& reported) {
    const std::string expected = by_printf(value);
    const std::string got = by_format(value);
    if (expected == got) return 0;
    if (reported++ < 5) ADD_FAILURE() << "value " << std::hexfloat << value << ": printf " << expected << ", got " << got;
    return 1;
}

// The share of each sample below that a run checks: all of it with ZELKOR_LONG_TESTS=1 in the
// environment (as CI runs), a tenth in the short test run, which still reaches every kind of value.
int sample_divisor() {
    const char* long_tests = std::getenv("ZELKOR_LONG_TESTS");
    return long_tests != nullptr && std::string(long_tests) == "1" ? 1 : 10;
}

}  // namespace

TEST(format_fixed5, prints_as_printf_does) {
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.000005, 0.000015, -0.000005, 0.015625, 1e-300,
                            -1e-300, 4.9e-324, 48.166666666666664, 17.083333333333332, 179.999995, -179.999995,
                            1e13, 7e13, 2e14, 1e300, -1.7976931348623157e308, 123456.789015625};
    int reported = 0;
    for (const double v : cases) EXPECT_EQ(mismatches(v, reported), 0);
    EXPECT_EQ(by_format(-0.0), "-0.00000");
    EXPECT_EQ(by_format(0.015625), "0.01562");  // an exact tie rounds to even
    EXPECT_EQ(by_format(0.046875), "0.04688");
    EXPECT_EQ(by_format(-48.2), "-48.20000");
}

TEST(format_fixed5, agrees_with_printf_on_millions_of_values) {
    const int share = sample_divisor();
    if (share > 1) std::printf("NOTE: a tenth of the values printed and compared (ZELKOR_LONG_TESTS=1: all of them)\n");
    std::mt19937_64 random(20261222);
    int reported = 0;
    int bad = 0;
    // Coordinates, whole range of both signs.
    std::uniform_real_distribution<double> coordinate(-200.0, 200.0);
    for (int i = 0; i < 2'000'000 / share; ++i) bad += mismatches(coordinate(random), reported);
    // Exact ties k / 2^j that fall on a half of the fifth decimal, and their neighbours.
    for (std::int64_t k = -400000 / share; k <= 400000 / share; ++k) {
        const double tie = static_cast<double>(k) / 64.0;  // every 1/64 is a tie or exact at five decimals
        bad += mismatches(tie, reported);
        bad += mismatches(std::nextafter(tie, 1e9), reported);
        bad += mismatches(std::nextafter(tie, -1e9), reported);
    }
    // Values near (k + 0.5) / 10^5, which are not exact in binary.
    std::uniform_int_distribution<std::int64_t> hundred_thousandths(-20'000'000, 20'000'000);
    for (int i = 0; i < 1'000'000 / share; ++i) {
        const double near_half = (static_cast<double>(hundred_thousandths(random)) + 0.5) / 1e5;
        bad += mismatches(near_half, reported);
        bad += mismatches(std::nextafter(near_half, 1e9), reported);
        bad += mismatches(std::nextafter(near_half, -1e9), reported);
    }
    // Every run of five decimals, on both sides of a whole degree.
    for (int d = 0; d < 100'000 / share; ++d) {
        bad += mismatches(17.0 + d / 1e5, reported);
        bad += mismatches(-179.0 - d / 1e5, reported);
    }
    // Every binary magnitude, from subnormals to the largest doubles.
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 1'000'000 / share; ++i) {
        const double v = std::bit_cast<double>(bits(random));
        if (std::isfinite(v)) bad += mismatches(v, reported);
    }
    EXPECT_EQ(bad, 0);
}
