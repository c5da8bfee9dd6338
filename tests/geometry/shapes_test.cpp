#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <GeographicLib/Geodesic.hpp>

#include "geometry/constants.h"
#include "geometry/shapes.h"
#include "common/fixed_format.h"

namespace {

std::string fixed5(double value) {
    std::string text;
    append_fixed5(text, value);
    return text;
}

conversion_state state_around(double latitude, double longitude) {
    conversion_state state;
    state.centre = {latitude, longitude};
    return state;
}

// The number of points between start and end of an arc.
std::size_t intermediate_points(const geo_point& centre, const geo_point& start, const geo_point& end, int direction) {
    conversion_state state = state_around(centre.latitude, centre.longitude);
    state.arc_start = start;
    state.arc_end = end;
    state.direction = direction;
    add_arc(state);
    return state.point_list.size() - 2;
}

}  // namespace

TEST(shape_constants, keep_their_two_values_of_pi) {
    EXPECT_EQ(DEG_TO_RAD, 0.01745329277777778);
    EXPECT_EQ(RAD_TO_DEG, 57.29577866666166);
    EXPECT_EQ(METRE_DEG, 0.017453292500000002);
    EXPECT_EQ(METRES_PER_DEG_LAT, 111194.92651750002);
    EXPECT_EQ(DEG_LAT_PER_METRE, 8.993216069463552e-06);
    EXPECT_EQ(ONE_OVER_FULL_TURN, 0.0027777778450399637);
}

TEST(add_circle, runs_counter_clockwise_from_due_east_in_101_points) {
    conversion_state state = state_around(48.0, 17.0);
    state.radius_m = 5 * METRES_PER_NAUTICAL_MILE;
    state.direction = -1;  // ignored by circles
    add_circle(state);
    ASSERT_EQ(state.point_list.size(), 101u);
    // Due east and due north of the centre, the offsets are the radius over the two scales of the
    // worked example: 74403.927582 m per degree of longitude at 48 N, 111194.92651750002 m per
    // degree of latitude.
    EXPECT_NEAR(state.point_list[0].longitude - 17.0, 9260 / 74403.927582, 1e-11);
    EXPECT_EQ(state.point_list[0].latitude, 48.0);
    EXPECT_NEAR(state.point_list[25].latitude - 48.0, 9260 / 111194.92651750002, 1e-11);
    const struct {
        std::size_t index;
        const char* latitude;
        const char* longitude;
    } expected[] = {
        {0, "48.00000", "17.12446"},  {25, "48.08328", "17.00000"},  {50, "48.00000", "16.87554"},
        {75, "47.91672", "17.00000"}, {100, "48.00000", "17.12446"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(fixed5(state.point_list[e.index].latitude), e.latitude) << e.index;
        EXPECT_EQ(fixed5(state.point_list[e.index].longitude), e.longitude) << e.index;
    }
    // 360 degrees through the seven-digit pi overshoots a full turn a little.
    EXPECT_NEAR(state.point_list[100].latitude - state.point_list[0].latitude, 7.7e-9, 0.1e-9);
}

TEST(add_circle, appends_to_the_points_already_there) {
    conversion_state state = state_around(48.0, 17.0);
    state.point_list.push_back({1.0, 2.0});
    add_circle(state);  // radius 0: every point on the centre
    ASSERT_EQ(state.point_list.size(), 102u);
    EXPECT_EQ(state.point_list[0].latitude, 1.0);
    EXPECT_EQ(state.point_list[101].latitude, 48.0);
    EXPECT_EQ(state.point_list[101].longitude, 17.0);
}

TEST(add_arc, steps_from_start_towards_end_at_the_start_radius) {
    conversion_state state = state_around(48.0, 17.0);
    state.arc_start = {48.1, 17.0};
    state.arc_end = {48.0, 17.15};
    state.direction = -1;
    add_arc(state);
    ASSERT_EQ(state.point_list.size(), 24u + 2u);
    EXPECT_NEAR(state.radius_m, 11119.49265, 1e-5);
    EXPECT_EQ(state.point_list.front().latitude, 48.1);  // the start and end points as given
    EXPECT_EQ(state.point_list.back().longitude, 17.15);

    state.point_list.clear();
    state.direction = 1;
    add_arc(state);
    EXPECT_EQ(state.point_list.size(), 75u + 2u);
}

TEST(add_arc, counts_steps_by_truncation_of_the_sweep) {
    const geo_point c{48.0, 17.0};
    const geo_point north{48.1, 17.0}, east{48.0, 17.15}, south{47.9, 17.0}, west{48.0, 16.85};
    const struct {
        geo_point start, end;
        int direction;
        std::size_t points;
    } cases[] = {
        // Zero offsets clamp to 0.1 m, so the quarters are not quite equal.
        {north, east, -1, 24}, {east, south, -1, 24}, {south, west, -1, 25}, {west, north, -1, 25},
        {north, north, -1, 0}, {north, north, 1, 0},  // start equal to end: no sweep, never a full turn
        {c, east, -1, 12},                              // start on the centre: a1 is 45 degrees
        {east, north, 1, 24},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(intermediate_points(c, k.start, k.end, k.direction), k.points)
            << k.start.latitude << "," << k.start.longitude << " -> " << k.end.latitude << "," << k.end.longitude;
    }
}

TEST(add_arc, start_on_the_centre_has_the_clamped_radius) {
    conversion_state state = state_around(48.0, 17.0);
    state.arc_start = state.centre;
    state.arc_end = {48.0, 17.15};
    add_arc(state);
    EXPECT_EQ(state.radius_m, std::sqrt(0.1 * 0.1 + 0.1 * 0.1));  // sqrt(0.02) up to the last bit
}

TEST(add_arc, sweeps_across_the_west_without_a_jump) {
    // Start west-north-west of the centre at 170 degrees, end west-south-west at -170 degrees.
    const double r = 1000.0;
    const double k = std::cos(10.0 * DEG_TO_RAD) * EARTH_RADIUS_M * METRE_DEG;
    const geo_point centre{10.0, 20.0};
    const geo_point start{10.0 + std::sin(170.0 * DEG_TO_RAD) * r / METRES_PER_DEG_LAT, 20.0 + std::cos(170.0 * DEG_TO_RAD) * r / k};
    const geo_point end{10.0 + std::sin(-170.0 * DEG_TO_RAD) * r / METRES_PER_DEG_LAT, 20.0 + std::cos(-170.0 * DEG_TO_RAD) * r / k};
    // 20 degrees counter-clockwise: 5.55 steps; 340 degrees clockwise: 94.4 steps.
    EXPECT_EQ(intermediate_points(centre, start, end, 1), 5u);
    EXPECT_EQ(intermediate_points(centre, start, end, -1), 94u);
}

TEST(add_arc, follows_the_worked_quarter_of_a_5_nm_circle) {
    // From due north to due east of 48:00:00 N 017:00:00 E at 5 NM, both points as the circle
    // makes them. The clockwise points are the worked example's; of the counter-clockwise ones,
    // the example gives the first two, and the rest are worked by hand: the third at 97.2
    // degrees, the last of the 75 steps at 359.9994 degrees, a hair short of the end.
    conversion_state circle = state_around(48.0, 17.0);
    circle.radius_m = 5 * METRES_PER_NAUTICAL_MILE;
    add_circle(circle);
    const struct {
        int direction;
        std::size_t points;
        const char* first_three;
        const char* last_two;
    } cases[] = {
        {-1, 26, "(48.08328,17.00000)(48.08311,17.00782)(48.08262,17.01560)", "(48.00523,17.12421)(48.00000,17.12446)"},
        {1, 77, "(48.08328,17.00000)(48.08311,16.99219)(48.08262,16.98440)", "(48.00000,17.12446)(48.00000,17.12446)"},
    };
    for (const auto& c : cases) {
        conversion_state state = state_around(48.0, 17.0);
        state.arc_start = circle.point_list[25];
        state.arc_end = circle.point_list[0];
        state.direction = c.direction;
        add_arc(state);
        ASSERT_EQ(state.point_list.size(), c.points) << c.direction;
        std::string first_three;
        std::string last_two;
        for (std::size_t i = 0; i < state.point_list.size(); ++i) {
            const std::string pair = "(" + fixed5(state.point_list[i].latitude) + "," + fixed5(state.point_list[i].longitude) + ")";
            if (i < 3) first_three += pair;
            if (i + 2 >= state.point_list.size()) last_two += pair;
        }
        EXPECT_EQ(first_three, c.first_three) << c.direction;
        EXPECT_EQ(last_two, c.last_two) << c.direction;
    }
}

TEST(add_arc, a_sweep_just_short_of_a_full_turn_takes_100_steps) {
    // Clockwise from a start at 45 degrees to an end a hair further counter-clockwise sweeps
    // almost a full turn. The single-precision 1/360 lifts 100 steps times a sweep within
    // 8.7e-6 degrees of 360 to 100, where the exact 1/360 would give 99; a sweep 2e-5 degrees
    // short of 360 gives 99 all the same.
    const double r = 10000.0;
    const double k = std::cos(48.0 * DEG_TO_RAD) * EARTH_RADIUS_M * METRE_DEG;
    const auto at = [&](double angle_deg) {
        return geo_point{48.0 + std::sin(angle_deg * DEG_TO_RAD) * r / METRES_PER_DEG_LAT,
                         17.0 + std::cos(angle_deg * DEG_TO_RAD) * r / k};
    };
    const struct {
        double gap_deg;
        std::size_t clockwise, counter_clockwise;
    } cases[] = {{5e-6, 100, 0}, {2e-5, 99, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(intermediate_points({48.0, 17.0}, at(45.0), at(45.0 + c.gap_deg), -1), c.clockwise) << c.gap_deg;
        EXPECT_EQ(intermediate_points({48.0, 17.0}, at(45.0), at(45.0 + c.gap_deg), 1), c.counter_clockwise) << c.gap_deg;
    }
}

TEST(add_bearing_arc, runs_from_bearing_to_bearing_through_add_arc) {
    // Figures worked out for 48:00:00 N 017:00:00 E, 5 NM, bearings 0 to 90.
    const auto pair = [](const geo_point& p) { return "(" + fixed5(p.latitude) + "," + fixed5(p.longitude) + ")"; };
    conversion_state state = state_around(48.0, 17.0);
    state.direction = -1;
    add_bearing_arc(state, 5 * METRES_PER_NAUTICAL_MILE, 0.0, 90.0);
    ASSERT_EQ(state.point_list.size(), 26u);
    const std::vector<std::string> clockwise = {"(48.08328,17.00000)", "(48.08311,17.00782)", "(48.08262,17.01560)"};
    for (std::size_t i = 0; i < clockwise.size(); ++i) EXPECT_EQ(pair(state.point_list[i]), clockwise[i]) << i;
    EXPECT_EQ(pair(state.point_list[24]), "(48.00523,17.12421)");
    EXPECT_EQ(pair(state.point_list[25]), "(48.00000,17.12446)");
    // Both ends are the points at their bearings, and the arc starts and ends on them.
    EXPECT_EQ(state.point_list.front().latitude, state.arc_start.latitude);
    EXPECT_EQ(state.point_list.back().longitude, state.arc_end.longitude);
    EXPECT_EQ(state.arc_start.latitude, std::sin(90.0 * DEG_TO_RAD) * 9260.0 * DEG_LAT_PER_METRE + 48.0);
    EXPECT_NEAR(state.radius_m, 9260.0, 1e-6);  // recomputed from the start point

    state.point_list.clear();
    state.direction = 1;
    add_bearing_arc(state, 5 * METRES_PER_NAUTICAL_MILE, 0.0, 90.0);
    ASSERT_EQ(state.point_list.size(), 77u);
    EXPECT_EQ(pair(state.point_list[0]), "(48.08328,17.00000)");
    EXPECT_EQ(pair(state.point_list[1]), "(48.08311,16.99219)");
    EXPECT_EQ(pair(state.point_list[76]), "(48.00000,17.12446)");
}

namespace {

double geodesic_distance(const geo_point& a, const geo_point& b) {
    double metres = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, metres);
    return metres;
}

// Centres and radii from a small circle to large ones far north and south, and one across 180.
constexpr struct {
    geo_point centre;
    double radius_nm;
} GEODESIC_CASES[] = {
    {{48.0, 17.0}, 5.0}, {{-30.0, 150.0}, 80.0}, {{60.0, 10.0}, 60.0}, {{-50.0, 179.98}, 2.0}, {{0.0, 0.0}, 0.01},
};

constexpr double CENTIMETRE = 0.01;

}  // namespace

TEST(geodesic_shapes, put_every_circle_point_at_the_radius) {
    for (const auto& c : GEODESIC_CASES) {
        conversion_state flat = state_around(c.centre.latitude, c.centre.longitude);
        flat.radius_m = c.radius_nm * METRES_PER_NAUTICAL_MILE;
        conversion_state geodesic = flat;
        geodesic.geodesic = true;
        add_circle(flat);
        add_circle(geodesic);
        ASSERT_EQ(geodesic.point_list.size(), flat.point_list.size()) << c.radius_nm;
        for (std::size_t i = 0; i < geodesic.point_list.size(); ++i) {
            const geo_point& p = geodesic.point_list[i];
            EXPECT_NEAR(geodesic_distance(c.centre, p), geodesic.radius_m, CENTIMETRE) << c.radius_nm << " NM, point " << i;
            EXPECT_LE(std::fabs(p.longitude), 180.0);
        }
        // Point 25 lies due north of the centre, point 0 due east (a quarter turn of 3.6 degree steps).
        EXPECT_NEAR(geodesic.point_list[25].longitude, c.centre.longitude, 1e-9) << c.radius_nm;
        EXPECT_GT(geodesic.point_list[25].latitude, c.centre.latitude) << c.radius_nm;
    }
}

TEST(geodesic_shapes, put_every_arc_point_at_the_start_distance_with_the_flat_step_count) {
    for (const auto& c : GEODESIC_CASES) {
        for (const int direction : {-1, 1}) {
            conversion_state flat = state_around(c.centre.latitude, c.centre.longitude);
            flat.direction = direction;
            conversion_state geodesic = flat;
            geodesic.geodesic = true;
            const double radius = c.radius_nm * METRES_PER_NAUTICAL_MILE;
            add_bearing_arc(flat, radius, 10.0, 100.5);
            add_bearing_arc(geodesic, radius, 10.0, 100.5);
            ASSERT_EQ(geodesic.point_list.size(), flat.point_list.size()) << c.radius_nm << " NM, " << direction;
            EXPECT_NEAR(geodesic.radius_m, radius, CENTIMETRE);
            for (const geo_point& p : geodesic.point_list) {
                EXPECT_NEAR(geodesic_distance(c.centre, p), radius, CENTIMETRE) << c.radius_nm << " NM, " << direction;
            }

            // A DB arc from the DA's ends: the same points.
            conversion_state arc = state_around(c.centre.latitude, c.centre.longitude);
            arc.geodesic = true;
            arc.direction = direction;
            arc.arc_start = geodesic.arc_start;
            arc.arc_end = geodesic.arc_end;
            add_arc(arc);
            ASSERT_EQ(arc.point_list.size(), geodesic.point_list.size());
            EXPECT_NEAR(arc.arc_end_distance_m, radius, CENTIMETRE);
        }
    }
}

TEST(geodesic_shapes, measure_a_db_from_the_distance_of_its_start) {
    // An end point at twice the start's distance: the arc keeps the start's.
    conversion_state state = state_around(-30.0, 150.0);
    state.geodesic = true;
    state.arc_start = {-29.0, 150.0};
    state.arc_end = {-30.0, 152.3};
    add_arc(state);
    const double start_distance = geodesic_distance(state.centre, state.arc_start);
    EXPECT_NEAR(state.radius_m, start_distance, 1e-6);
    EXPECT_NEAR(state.arc_end_distance_m, geodesic_distance(state.centre, state.arc_end), 1e-6);
    for (std::size_t i = 1; i + 1 < state.point_list.size(); ++i) {
        EXPECT_NEAR(geodesic_distance(state.centre, state.point_list[i]), start_distance, CENTIMETRE) << i;
    }
    // Clockwise from north to a point at the centre's latitude: the geodesic there leaves south of
    // east (it bulges towards the pole), so the sweep is a little over a quarter turn, 25 steps.
    EXPECT_EQ(state.point_list.size(), 25u + 2u);
}
