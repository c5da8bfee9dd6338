#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "openair/coordinate_parser.h"

// Expected values are the exact doubles of ((S * 1/3600 + M * 1/60) + D) * sign.
TEST(parse_coordinate, reads_every_form_written_in_real_files) {
    const struct {
        const char* text;
        double latitude;
        double longitude;
    } cases[] = {
        {"48:10:00 N 017:05:00 E", 48.166666666666664, 17.083333333333332},
        {"48:10:30.5 S 017:05:00 W", -48.17513888888889, -17.083333333333332},
        {"-48:10:00 N 017:05:00 E", -47.833333333333336, 17.083333333333332},  // the sign is the degrees' own
        {"48:10:00  N 017:05:00 E", 48.166666666666664, 17.083333333333332},
        {"48:10:00\tS 17:05:00 E", -48.166666666666664, 17.083333333333332},
        {"48:10:00N 017:05:00W", 48.166666666666664, -17.083333333333332},
        {"48:10.5 N 017:05.5 E", 48.175, 17.091666666666665},
        {"48:10.5N 017:05.5W", 48.175, -17.091666666666665},
        {"48:10:2e1 N 017:05:00 E", 48.172222222222224, 17.083333333333332},
        {"", 0.0, 0.0},
        {"  48:10:00 s  017:05:00 w", -48.166666666666664, -17.083333333333332},
        {"48:18:33N 017:00:53 E *comment", 48.30916666666667, 17.014722222222222},
        {"44:38:20  N  001:04:15  E", 44.638888888888886, 1.0708333333333333},
        {"48", 48.0, 0.0},           // the scans stop at the end of the text
        {"48:10", 48.166666666666664, 0.0},
        {"48:10:00", 48.166666666666664, 0.0},
    };
    for (const auto& c : cases) {
        const geo_point p = parse_coordinate(c.text);
        EXPECT_EQ(p.latitude, c.latitude) << c.text;
        EXPECT_EQ(p.longitude, c.longitude) << c.text;
    }
}

TEST(read_number, takes_the_longest_decimal_prefix) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
        std::size_t length;
    } cases[] = {
        {"017", 17.0, 3},
        {"  2.5 *NM", 2.5, 5},
        {"+3", 3.0, 2},
        {"-0.5", -0.5, 4},
        {"5.", 5.0, 2},
        {".5", 0.5, 2},
        {"2e1", 20.0, 3},
        {"2E+1x", 20.0, 4},
        {"2e", 2.0, 1},     // an exponent needs a digit
        {"2e+", 2.0, 1},
        {"1.5e-1N", 0.15, 6},
        {"00N", 0.0, 2},
        {"00E", 0.0, 2},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {".", 0.0, 0},
        {"N", 0.0, 0},
        {"0x10", 0.0, 1},   // decimal only
        {"inf", 0.0, 0},
        {"nan", 0.0, 0},
        {"1e999", inf, 5},
        {"-1e999", -inf, 6},
        {"1e-999", 0.0, 6},
        {"0.1", 0.1, 3},
    };
    for (const auto& c : cases) {
        std::size_t length = 99;
        EXPECT_EQ(read_number(c.text, length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    EXPECT_TRUE(std::signbit(read_number("-0")));
}

TEST(read_number, rounds_as_strtod_does_on_random_decimals) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> digit('0', '9');
    std::uniform_int_distribution<int> length(1, 24);
    int bad = 0;
    for (int i = 0; i < 300'000; ++i) {
        std::string text = random() % 2 != 0 ? "-" : "";
        const int integer_digits = length(random) % 8;
        for (int k = 0; k < integer_digits; ++k) text += static_cast<char>(digit(random));
        text += '.';
        const int fraction_digits = length(random);
        for (int k = 0; k < fraction_digits; ++k) text += static_cast<char>(digit(random));
        if (integer_digits == 0 && fraction_digits == 0) continue;
        const double expected = std::strtod(text.c_str(), nullptr);
        if (read_number(text) != expected && bad++ < 5) ADD_FAILURE() << text;
    }
    EXPECT_EQ(bad, 0);
}
