#include "geometry/rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/outline.h"

namespace {

// A finished record of the shapes, one after another and not closed (starts: where each shape
// after the first starts), closed and cut at the antimeridian as finish_record does.
finished_record ring_record(std::vector<geo_point> points, const std::vector<std::size_t>& starts = {}) {
    finished_record record;
    finish_outline(record, points, starts);
    return record;
}

std::vector<geo_point> part_points(const outline_rings& rings, std::size_t i) {
    return {rings.points.begin() + static_cast<std::ptrdiff_t>(rings.parts[i].first),
            rings.points.begin() + static_cast<std::ptrdiff_t>(rings.parts[i].end)};
}

double twice_area(const std::vector<geo_point>& ring) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        sum += ring[i].longitude * ring[i + 1].latitude - ring[i + 1].longitude * ring[i].latitude;
    }
    return sum;
}

bool same_point(const geo_point& a, const geo_point& b) { return a.latitude == b.latitude && a.longitude == b.longitude; }

}  // namespace

TEST(make_rings, turns_a_clockwise_outline_and_keeps_its_points) {
    const finished_record record = ring_record({{50, 10}, {51, 10}, {51, 11}, {50, 11}});
    outline_rings rings;
    make_rings(record, rings);
    ASSERT_TRUE(all_parts_are(rings, outline_shape::polygon));
    ASSERT_EQ(rings.parts.size(), 1u);
    const std::vector<geo_point> ring = part_points(rings, 0);
    ASSERT_EQ(ring.size(), record.points.size());
    EXPECT_GT(twice_area(ring), 0.0);
    for (std::size_t i = 0; i < ring.size(); ++i) EXPECT_TRUE(same_point(ring[i], record.points[ring.size() - 1 - i])) << i;
}

TEST(make_rings, tells_points_and_lines_by_their_distinct_points) {
    outline_rings rings;
    make_rings(ring_record({{50, 10}, {50, 10}}), rings);
    EXPECT_TRUE(all_parts_are(rings, outline_shape::point));
    make_rings(ring_record({{50, 10}, {50, 10}, {50.5, 10.5}}), rings);
    ASSERT_TRUE(all_parts_are(rings, outline_shape::line));
    ASSERT_EQ(rings.parts.size(), 1u);
    EXPECT_EQ(part_points(rings, 0).size(), 2u);
    // A cable across 180 degrees: from the first point to the meridian, and on from it.
    make_rings(ring_record({{-10, 179}, {-12, -179}}), rings);
    ASSERT_TRUE(all_parts_are(rings, outline_shape::line));
    ASSERT_EQ(rings.parts.size(), 2u);
    const std::vector<geo_point> out = part_points(rings, 0);
    const std::vector<geo_point> on = part_points(rings, 1);
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(out[1].longitude, 180.0);
    EXPECT_EQ(on[0].longitude, -180.0);
    EXPECT_DOUBLE_EQ(out[1].latitude, -11.0);
    EXPECT_EQ(on[1].longitude, -179.0);
}

TEST(make_rings, closes_each_side_of_the_antimeridian_without_an_edge_round_the_globe) {
    // Around the north pole: the one chain is closed over the pole.
    const finished_record cap = ring_record({{80, 0}, {80, 90}, {80, 170}, {80, -170}, {80, -90}});
    outline_rings rings;
    make_rings(cap, rings);
    ASSERT_TRUE(all_parts_are(rings, outline_shape::polygon));
    ASSERT_EQ(rings.parts.size(), 1u);
    const std::vector<geo_point> ring = part_points(rings, 0);
    EXPECT_GT(twice_area(ring), 0.0);
    std::size_t at_pole = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        if (ring[i].latitude == 90.0) ++at_pole;
        // Only along the pole itself may an edge join the two sides.
        if (std::fabs(ring[i].longitude - ring[i + 1].longitude) > 180.0) {
            EXPECT_EQ(ring[i].latitude, 90.0) << i;
        }
    }
    EXPECT_EQ(at_pole, 2u);
    // A square across it: one polygon on each side, each closed along the meridian.
    ASSERT_TRUE(rings.cut);
    make_rings(ring_record({{-10, 179}, {-10, -179}, {-12, -179}, {-12, 179}}), rings);
    ASSERT_EQ(rings.parts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<geo_point> side = part_points(rings, i);
        EXPECT_EQ(side.size(), 5u);
        EXPECT_GT(twice_area(side), 0.0);
        EXPECT_TRUE(same_point(side.front(), side.back()));
        for (const geo_point& p : side) EXPECT_EQ(std::signbit(p.longitude), std::signbit(side.front().longitude));
    }
}

TEST(make_rings, gives_each_shape_of_a_record_its_own_part) {
    // A square, a cable, and a square across the antimeridian: a ring, a line and two rings.
    const finished_record record = ring_record(
        {{50, 10}, {50, 11}, {51, 11}, {51, 10}, {52, 10}, {52.5, 10.5}, {-10, 179}, {-10, -179}, {-12, -179}, {-12, 179}}, {4, 6});
    outline_rings rings;
    make_rings(record, rings);
    ASSERT_EQ(rings.parts.size(), 4u);
    EXPECT_EQ(rings.parts[0].shape, outline_shape::polygon);
    EXPECT_EQ(rings.parts[1].shape, outline_shape::line);
    EXPECT_EQ(rings.parts[2].shape, outline_shape::polygon);
    EXPECT_EQ(rings.parts[3].shape, outline_shape::polygon);
    EXPECT_TRUE(rings.cut);
    EXPECT_EQ(part_points(rings, 1).size(), 2u);
}
