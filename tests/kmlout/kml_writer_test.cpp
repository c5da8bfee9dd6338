/*
 * Checks how the text of an airspace limit becomes a KML altitude mode and a height in metres, one
 * table row at a time, including the ceiling of 20116.8 m and texts that are no limit.
 */
#include "kmlout/kml_writer.h"

#include <gtest/gtest.h>

#include <string>

TEST(kml_height_of, draws_each_kind_of_limit_by_the_worked_figures) {
    // 1 ft = 0.3048 m: 1500 ft = 457.2 m, 2000 ft = 609.6 m, FL 95 = 2895.6 m, FL 660 = 20116.8 m.
    static const struct {
        const char* limit;
        bool understood;
        bool ground;
        // True when the ceiling replaces the limit: FL 700 would be 21336 m but gives 20116.8. FL
        // 660 lies on the ceiling and is not capped.
        bool capped;
        const char* mode;
        double metres;
    } rows[] = {
        {"GND", true, true, false, "clampToGround", 0},
        {"SFC", true, true, false, "clampToGround", 0},
        {"0 AGL", true, true, false, "clampToGround", 0},
        {"1500 ft AGL", true, false, false, "relativeToGround", 457.2},
        {"500m AGL", true, false, false, "relativeToGround", 500},
        {"2000 ft MSL", true, false, false, "absolute", 609.6},
        {"2000", true, false, false, "absolute", 609.6},
        {"FL 95", true, false, false, "absolute", 2895.6},
        {"FL 660", true, false, false, "absolute", 20116.8},
        {"FL 700", true, false, true, "absolute", 20116.8},
        {"70000 ft MSL", true, false, true, "absolute", 20116.8},
        {"UNL", true, false, true, "absolute", 20116.8},
        {"NOTAM", false, false, false, "", 0},
        {"", false, false, false, "", 0},
    };
    for (const auto& row : rows) {
        const kml_height got = kml_height_of(row.limit);
        EXPECT_EQ(got.understood, row.understood) << row.limit;
        // The other columns of a row not understood are fillers and are not compared.
        if (!row.understood) continue;
        EXPECT_EQ(got.ground, row.ground) << row.limit;
        EXPECT_EQ(got.capped, row.capped) << row.limit;
        // The std::string makes this compare text; two const char* would be compared by address.
        EXPECT_EQ(std::string(got.mode), row.mode) << row.limit;
        EXPECT_NEAR(got.metres, row.metres, 1e-9) << row.limit;
    }
}
