#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/altitude.h"

TEST(read_altitude, reads_the_table_of_limits) {
    using enum altitude_reference;
    enum unit : unsigned char { ft, m };
    constexpr double UNLIMITED_FEET = std::numeric_limits<double>::infinity();
    static const struct {
        const char* text;
        altitude_reference reference;
        double number;
        unit in;
    } rows[] = {
#include "altitude_cases.inc"
    };
    for (const auto& row : rows) {
        const altitude got = read_altitude(row.text);
        EXPECT_EQ(got.reference, row.reference) << '"' << row.text << '"';
        if (row.reference == not_understood || got.reference != row.reference) continue;
        const double feet = row.in == m ? row.number / 0.3048 : row.number;
        // The number as written, in its unit, for the outputs that show the limit as written: a
        // flight level's, or the feet or metres of a height (on the standard pressure too).
        if (got.unit == altitude_unit::flight_level) {
            EXPECT_EQ(row.reference, flight_level) << '"' << row.text << '"';
            EXPECT_EQ(got.number * 100, row.number) << '"' << row.text << '"';
        } else if (row.reference != unlimited && row.number != 0) {
            EXPECT_EQ(got.unit, row.in == m ? altitude_unit::metres : altitude_unit::feet) << '"' << row.text << '"';
            EXPECT_EQ(got.number, row.number) << '"' << row.text << '"';
        }
        if (std::isinf(feet)) {
            EXPECT_EQ(got.feet, feet) << '"' << row.text << '"';
        } else {
            EXPECT_NEAR(got.feet, feet, feet * 1e-12) << '"' << row.text << '"';
        }
    }
}

TEST(read_altitude, converts_metres_and_flight_levels_by_the_worked_figures) {
    // 1 ft = 0.3048 m: 1000 m = 3280.84 ft, 3500 m = 11482.94 ft.
    EXPECT_NEAR(read_altitude("1000m").feet, 3280.84, 0.005);
    EXPECT_NEAR(read_altitude("3500 m AMSL").feet, 11482.94, 0.005);
    EXPECT_EQ(read_altitude("FL100").feet, 10000.0);
    EXPECT_EQ(read_altitude("FL 065").feet, 6500.0);
}

TEST(read_altitude, refuses_a_number_too_large_and_reads_any_length) {
    EXPECT_EQ(read_altitude("1" + std::string(400, '0') + " ft").reference, altitude_reference::not_understood);
    const altitude long_zero = read_altitude(std::string(5000, '0') + "1500 ft");
    EXPECT_EQ(long_zero.reference, altitude_reference::sea_level);
    EXPECT_EQ(long_zero.feet, 1500.0);
    // Bytes after a NUL, or any byte, are text like any other.
    EXPECT_EQ(read_altitude(std::string("FL95\0", 5)).reference, altitude_reference::not_understood);
    EXPECT_EQ(read_altitude("FL95\xff").reference, altitude_reference::not_understood);
}
