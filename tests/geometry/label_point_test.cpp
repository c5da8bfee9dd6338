#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <geos_c.h>

#include "geometry/label_point.h"
#include "geometry/planar.h"

namespace {

finished_record outline_of(std::vector<geo_point> points) {
    finished_record record;
    record.points = std::move(points);
    record.points.push_back(record.points.front());
    return record;
}

bool inside(const finished_record& record, geo_point p) {
    const local_frame frame = frame_around(record.points);
    GEOSContextHandle_t context = geos_context();
    GEOSGeometry* outline = planar_outline(frame, record.points);
    GEOSGeometry* valid = GEOSMakeValid_r(context, outline);
    const planar_point at = to_local(frame, p);
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context, at.x, at.y);
    const bool in = GEOSContains_r(context, valid, point) == 1;
    GEOSGeom_destroy_r(context, point);
    GEOSGeom_destroy_r(context, valid);
    GEOSGeom_destroy_r(context, outline);
    return in;
}

}  // namespace

TEST(place_label_point, takes_the_at_position_then_the_circle_centre_then_the_cable_middle) {
    finished_record at = outline_of({{48.0, 17.0}, {48.1, 17.0}, {48.1, 17.1}});
    at.has_label_position = true;
    at.label_point = {47.0, 16.0};  // as the line gave it, even outside
    at.circle = true;
    at.centre = {48.05, 17.05};
    place_label_point(at);
    EXPECT_TRUE(at.has_label_point);
    EXPECT_EQ(at.label_point.latitude, 47.0);
    EXPECT_EQ(at.label_point.longitude, 16.0);

    finished_record circle = outline_of({{48.0, 17.0}, {48.1, 17.0}, {48.1, 17.1}});
    circle.circle = true;
    circle.centre = {48.05, 17.02};
    place_label_point(circle);
    EXPECT_EQ(circle.label_point.latitude, 48.05);
    EXPECT_EQ(circle.label_point.longitude, 17.02);

    finished_record cable = outline_of({{48.0, 17.0}, {48.2, 17.4}});
    place_label_point(cable);
    ASSERT_TRUE(cable.has_label_point);
    EXPECT_NEAR(cable.label_point.latitude, 48.1, 1e-9);
    EXPECT_NEAR(cable.label_point.longitude, 17.2, 1e-9);

    finished_record single = outline_of({{48.0, 17.0}});
    place_label_point(single);
    ASSERT_TRUE(single.has_label_point);
    EXPECT_NEAR(single.label_point.latitude, 48.0, 1e-9);
    EXPECT_NEAR(single.label_point.longitude, 17.0, 1e-9);
}

TEST(place_label_point, puts_the_label_where_the_outline_has_most_room) {
    // A square: its centre, to within the tolerance of a twentieth of its side (about 560 m).
    finished_record square = outline_of({{0.0, 0.0}, {0.1, 0.0}, {0.1, 0.1}, {0.0, 0.1}});
    place_label_point(square);
    ASSERT_TRUE(square.has_label_point);
    EXPECT_NEAR(square.label_point.latitude, 0.05, 0.005);
    EXPECT_NEAR(square.label_point.longitude, 0.05, 0.005);
    // An L whose centre of gravity lies outside it: the point is in the wider arm.
    finished_record l_shape = outline_of({{0.0, 0.0}, {0.3, 0.0}, {0.3, 0.1}, {0.1, 0.1}, {0.1, 0.4}, {0.0, 0.4}});
    place_label_point(l_shape);
    ASSERT_TRUE(l_shape.has_label_point);
    EXPECT_TRUE(inside(l_shape, l_shape.label_point));
    // An outline that crosses itself (a bow tie) is mended first: the point lies in one of its halves.
    finished_record bow_tie = outline_of({{0.0, 0.0}, {0.1, 0.1}, {0.1, 0.0}, {0.0, 0.1}});
    place_label_point(bow_tie);
    ASSERT_TRUE(bow_tie.has_label_point);
    EXPECT_TRUE(inside(bow_tie, bow_tie.label_point));
    EXPECT_NEAR(bow_tie.label_point.latitude, 0.05, 0.03);
    // A ring round a zone and then round the area about it (one ring for both, joined by a cut):
    // the label goes into the area about the zone, not over the zone.
    finished_record around = outline_of({{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}, {0.4, 0.4}, {0.0, 0.0}, {0.0, 1.0},
                                         {1.0, 1.0}, {1.0, 0.0}, {0.0, 0.0}});
    place_label_point(around);
    ASSERT_TRUE(around.has_label_point);
    const geo_point p = around.label_point;
    EXPECT_FALSE(p.latitude > 0.4 && p.latitude < 0.6 && p.longitude > 0.4 && p.longitude < 0.6) << p.latitude << "," << p.longitude;
    EXPECT_TRUE(p.latitude > 0.0 && p.latitude < 1.0 && p.longitude > 0.0 && p.longitude < 1.0) << p.latitude << "," << p.longitude;
    // Across the antimeridian: the middle is at 180 degrees, not on the other side of the globe.
    finished_record across = outline_of({{-1.0, 179.0}, {1.0, 179.0}, {1.0, -179.0}, {-1.0, -179.0}});
    place_label_point(across);
    ASSERT_TRUE(across.has_label_point);
    EXPECT_NEAR(std::fabs(across.label_point.longitude), 180.0, 0.01);
    EXPECT_NEAR(across.label_point.latitude, 0.0, 0.01);
    // Points on one line make no area: the label goes on the line.
    finished_record flat = outline_of({{0.0, 0.0}, {0.1, 0.0}, {0.2, 0.0}});
    place_label_point(flat);
    ASSERT_TRUE(flat.has_label_point);
    EXPECT_NEAR(flat.label_point.longitude, 0.0, 1e-9);
    EXPECT_GE(flat.label_point.latitude, 0.0);
    EXPECT_LE(flat.label_point.latitude, 0.2);
}
