/*
 * Pins down two readers by tables of text and result. parse_coordinate must find a latitude and a
 * longitude or give an empty optional, while read_number takes the longest number at the start of
 * a text, gives 0 when there is none and reports how many characters it used. Their grammars
 * differ: read_number accepts a sign and an exponent, both of which parse_coordinate refuses.
 * Results are compared for exact equality, so a change in rounding can fail a test. A random run
 * against strtod backs up the number table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "openair/coordinate_parser.h"

// Expected values are the exact doubles of ((S * 1/3600 + M * 1/60) + D) * sign, worked out
// apart from the parser.
TEST(parse_coordinate, reads_every_form_of_the_grammar) {
    const struct {
        const char* text;
        double latitude;
        double longitude;
    } cases[] = {
        {"48:10:00 N 017:05:00 E", 48.166666666666664, 17.083333333333332},
        {"48:10:30.5 S 017:05:00 W", -48.17513888888889, -17.083333333333332},
        {"48:10:00  N 017:05:00 E", 48.166666666666664, 17.083333333333332},  // blanks before the letter
        {"48:10:00\tS 17:05:00 E", -48.166666666666664, 17.083333333333332},  // or a tab
        {"48:10:00N 017:05:00W", 48.166666666666664, -17.083333333333332},    // or none
        {"48:10:00 N017:05:00 E", 48.166666666666664, 17.083333333333332},    // none after it either
        {"48:10.5 N 017:05.5 E", 48.175, 17.091666666666665},                 // decimal minutes
        {"48:10.5N 017:05.5W", 48.175, -17.091666666666665},
        {"45.5 N 6.3333 E", 45.5, 6.3333},                                     // decimal degrees
        {"  48:10:00 s  017:05:00 w", -48.166666666666664, -17.083333333333332},
        {"48:18:33N 017:00:53 E *comment", 48.30916666666667, 17.014722222222222},  // the rest is not read
        {"48:18:33 N 017:00:53 East", 48.30916666666667, 17.014722222222222},
        {"44:38:20  N  001:04:15  E", 44.638888888888886, 1.0708333333333333},
        {"037:02:11.00 N 113:30:37.00 W", 37.03638888888889, -113.51027777777777},
        {"42:40:60 N 017:05:60 E", 42.68333333333333, 17.1},  // 60 is written after rounding
        {"42:60 N 017:60:00 E", 43.0, 18.0},                  // 60 minutes with nothing after them too
        {"42:60.0 N 017:60:0.0 E", 43.0, 18.0},
        {"45:42:21 N, 000:38:41 W", 45.70583333333333, -0.6447222222222222},  // a comma between the two
        {"45:42:21 N , 000:38:41 W", 45.70583333333333, -0.6447222222222222},
        {"45:42:21N,000:38:41W", 45.70583333333333, -0.6447222222222222},
        {".5:.5:.5 n 0:0:0 e", 0.5084722222222222, 0.0},
        {"48.0000000000000000000000001 N 17 E", 48.0, 17.0},  // more digits than 64 bits hold
        {"91:00:00 N 181:00:00 E", 91.0, 181.0},              // the globe is the interpreter's matter
    };
    for (const auto& c : cases) {
        const std::optional<geo_point> p = parse_coordinate(c.text);
        ASSERT_TRUE(p.has_value()) << c.text;
        // Exact equality holds the parser to the order of the sum given above: 48:10:30.5 S is
        // 30.5 / 3600 + 10 / 60 + 48 = 48.17513888888889, then negated.
        EXPECT_EQ(p->latitude, c.latitude) << c.text;
        EXPECT_EQ(p->longitude, c.longitude) << c.text;
    }
    // Needs signbit, because -0.0 == 0.0 holds and an equality check would miss a lost sign.
    const std::optional<geo_point> zero = parse_coordinate("00:00:00 S 000:00:00 W");
    ASSERT_TRUE(zero.has_value());
    EXPECT_TRUE(std::signbit(zero->latitude));  // the sign is applied to zero too, as to any value
    EXPECT_TRUE(std::signbit(zero->longitude));
}

TEST(parse_coordinate, understands_no_other_text) {
    // A field of 60 marks the edge: 42:60 passes above as 43 degrees, but 42:60:57 and 48:10:60.5
    // are refused because the value runs past 60.
    for (const char* text : {
             "", "   ", "garbage", "N 017:05:00 E",
             "45 30 00 N 006 20 00 E",       // blanks between the pieces
             "45:30:00 N,, 006:20:00 E", "45:30:00, N 006:20:00 E", "45:30:00 N 006:20:00, E",  // a comma elsewhere
             "45:30:00 X 006:20:00 Q",       // letters that are no hemisphere
             "45:30:00 N 006:20:00 Q", "48:10:00 E 017:05:00 N",
             "-48:10:00 N 017:05:00 E", "+48:10:00 N 017:05:00 E",  // no sign
             "48:10:2e1 N 017:05:00 E",      // no exponent
             "0x30:00:00 N 017:00:00 E",     // no hex
             "48:61:00 N 017:00:00 E", "48:10:60.5 N 017:00:00 E", "48:10:00 N 017:60.001 E",
             "42:60:57 N 017:00:00 E", "42:00:00 N 017:60:00.5 E", "42:60:60 N 017:00:00 E",  // 60 minutes and more after them
             "48:10:00 N", "48:10:00 N 017:05:00", "48:10:00", "48",
             "48: 10:00 N 017:00:00 E", "48 :10:00 N 017:00:00 E", "48::00 N 017:00:00 E",
             "48.:10:00 N 017:00:00 E", ".:10:00 N 017:00:00 E", "48:10:00:00 N 017:00:00 E",
             "48:10:00 N 017:05:00 \tx",
             "48:00:00 N 017:00:1e999 E", "48:00:00 N 017:00:00e1 E", "48:00:00 N 017:00:00 E.5",  // the letter inside a number
         }) {
        // The quotes make empty and blank texts visible in a failure message.
        EXPECT_FALSE(parse_coordinate(text).has_value()) << '"' << text << '"';
    }
}

TEST(read_number, takes_the_longest_decimal_prefix) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
        // Characters used, leading blanks included: two blanks and 2.5 make 5. A length of 0 tells
        // a text without a number from a real zero such as 00N, which has 2.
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
        // No row expects 99, so a call that left length unset would fail even where 0 is expected.
        std::size_t length = 99;
        EXPECT_EQ(read_number(c.text, length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    EXPECT_TRUE(std::signbit(read_number("-0")));
}

TEST(read_number, rounds_as_strtod_does_on_random_decimals) {
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(42);
    // Draws int because the standard does not allow char as this distribution's type; the digits
    // are cast back below.
    std::uniform_int_distribution<int> digit('0', '9');
    std::uniform_int_distribution<int> length(1, 24);
    int bad = 0;
    for (int i = 0; i < 300'000; ++i) {
        std::string text = random() % 2 != 0 ? "-" : "";
        // 0 to 7 digits: draws of 8, 16 and 24 give none, so texts like .5 occur too.
        const int integer_digits = length(random) % 8;
        for (int k = 0; k < integer_digits; ++k) text += static_cast<char>(digit(random));
        text += '.';
        // 1 to 24 digits, so up to 31 with those before the point, more than 64 bits hold.
        const int fraction_digits = length(random);
        for (int k = 0; k < fraction_digits; ++k) text += static_cast<char>(digit(random));
        if (integer_digits == 0 && fraction_digits == 0) continue;
        const double expected = std::strtod(text.c_str(), nullptr);
        // bad++ runs only on a mismatch: each one is counted, but only the first five are printed.
        if (read_number(text) != expected && bad++ < 5) ADD_FAILURE() << text;
    }
    EXPECT_EQ(bad, 0);
}
