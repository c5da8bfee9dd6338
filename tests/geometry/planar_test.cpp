/*
 * Checks the helpers that project outlines from degrees into a local frame in metres, build GEOS
 * geometry from them, measure how far apart two outlines lie, and look up an outline already kept
 * under a key. The tests pass latitude before longitude, in degrees, while planar points are x and
 * y in metres. Geometry that the builders return belongs to the test, which destroys it through
 * the context from geos_context().
 */
#include "geometry/planar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/constants.h"
#include "geometry/outline_index.h"

namespace {

// Gives a closed ring of five points, from the south-west corner east along the south edge. A
// point inserted at index 1 therefore falls within the south edge, which the distance tests rely
// on.
std::vector<geo_point> planar_square(double latitude, double longitude, double half) {
    return {{latitude - half, longitude - half},
            {latitude - half, longitude + half},
            {latitude + half, longitude + half},
            {latitude + half, longitude - half},
            {latitude - half, longitude - half}};
}

// Takes ownership of the geometry and destroys it, so a result can be passed straight in but not
// used afterwards. GEOS allocates the name, so it is copied before being freed.
std::string geometry_type_of(GEOSGeometry* geometry) {
    if (geometry == nullptr) return "none";
    char* name = GEOSGeomType_r(geos_context(), geometry);
    std::string type(name);
    GEOSFree_r(geos_context(), name);
    GEOSGeom_destroy_r(geos_context(), geometry);
    return type;
}

}  // namespace

TEST(planar_outline, is_a_polygon_a_line_or_a_point_by_its_distinct_points) {
    const local_frame frame = frame_around(planar_square(48, 17, 0.01));
    // Repeats don't count: four points with three distinct make a polygon, and the cable's way
    // back to its start leaves two, a line.
    const std::vector<geo_point> triangle{{48, 17}, {48, 17}, {48.1, 17}, {48, 17.1}};
    const std::vector<geo_point> cable{{48, 17}, {48.1, 17}, {48, 17}};
    const std::vector<geo_point> spot{{48, 17}, {48, 17}};
    EXPECT_EQ(geometry_type_of(planar_outline(frame, triangle)), "Polygon");
    EXPECT_EQ(geometry_type_of(planar_outline(frame, cable)), "LineString");
    EXPECT_EQ(geometry_type_of(planar_outline(frame, spot)), "Point");
    EXPECT_EQ(geometry_type_of(planar_outline(frame, std::vector<geo_point>{})), "none");
}

TEST(local_frame, is_centred_on_the_box_and_keeps_an_outline_across_the_antimeridian_whole) {
    const std::vector<geo_point> across{{-10, 179.5}, {-10, -179.5}, {-11, -179.5}, {-11, 179.5}};
    const local_frame frame = frame_around(across);
    // The box runs from 179.5 to 180.5, so its middle is 180; averaging the longitudes as written
    // would give 0. The sign of 180 is left open.
    EXPECT_DOUBLE_EQ(frame.origin.latitude, -10.5);
    EXPECT_DOUBLE_EQ(std::fabs(frame.origin.longitude), 180.0);
    const planar_point east = to_local(frame, across[1]);
    EXPECT_NEAR(east.x, 0.5 * frame.metres_per_degree_longitude, 1e-6);
    const geo_point back = from_local(frame, east);
    EXPECT_NEAR(back.latitude, -10.0, 1e-9);
    EXPECT_NEAR(back.longitude, -179.5, 1e-9);
}

TEST(hausdorff_metres, measures_the_lines_not_only_their_corners) {
    const std::vector<geo_point> a = planar_square(48, 17, 0.01);
    // Shifted north by 0.0004 degrees: every point of either lies that far from the other at most.
    const std::vector<geo_point> b = planar_square(48.0004, 17, 0.01);
    EXPECT_NEAR(hausdorff_metres(a, b), 0.0004 * METRES_PER_DEG_LAT, 0.01);
    EXPECT_NEAR(hausdorff_metres(a, a), 0.0, 1e-9);
    // The same ring with a corner halfway along an edge added: no distance at all.
    std::vector<geo_point> more = a;
    // The added point lies on the south edge, 48 - 0.01, yet about 744 m from the nearest corner,
    // which a corner-to-corner measure would report.
    more.insert(more.begin() + 1, geo_point{47.99, 17});
    EXPECT_NEAR(hausdorff_metres(a, more), 0.0, 1e-6);
    // A ring that bulges from the middle of an edge is as far as the bulge, though every corner
    // of the first lies on the second.
    std::vector<geo_point> bulge = a;
    bulge.insert(bulge.begin() + 1, geo_point{47.98, 17});
    EXPECT_NEAR(hausdorff_metres(a, bulge), 0.01 * METRES_PER_DEG_LAT, 0.5);
    // An empty outline gives a negative result, so a caller must rule that out before testing for
    // "within" a limit.
    EXPECT_LT(hausdorff_metres(a, {}), 0.0);
}

TEST(hausdorff_metres, sees_one_outline_across_the_antimeridian_however_its_longitudes_are_written) {
    const std::vector<geo_point> west{{-10, 179.5}, {-10, -179.5}, {-11, -179.5}, {-11, 179.5}, {-10, 179.5}};
    const std::vector<geo_point> east{{-10, 179.5}, {-10, 180.5 - 360}, {-11, 180.5 - 360}, {-11, 179.5}, {-10, 179.5}};
    EXPECT_NEAR(hausdorff_metres(west, east), 0.0, 1e-6);
}

TEST(outline_index, finds_an_outline_of_the_same_key_drawn_within_the_distance) {
    outline_index index;
    keep_outline(index, "TMA ONE", planar_square(48, 17, 0.01), 7);
    keep_outline(index, "TMA ONE", planar_square(49, 17, 0.01), 8);
    // 0.0004 degrees of latitude is 44.5 m: within 50 m, and not within 40 m.
    EXPECT_EQ(find_same_outline(index, "TMA ONE", planar_square(48.0004, 17, 0.01), 50.0), 7u);
    EXPECT_EQ(find_same_outline(index, "TMA ONE", planar_square(48.0004, 17, 0.01), 40.0), NO_OUTLINE);
    EXPECT_EQ(find_same_outline(index, "TMA ONE", planar_square(49, 17, 0.01), 50.0), 8u);
    // The key must match too: this square is identical to the one tagged 7.
    EXPECT_EQ(find_same_outline(index, "TMA TWO", planar_square(48, 17, 0.01), 50.0), NO_OUTLINE);
    // Two outlines of five points each; the lookups add none.
    EXPECT_EQ(index.points_held, 10u);
}

TEST(outline_index, measures_only_the_outlines_whose_tag_is_accepted) {
    outline_index index;
    keep_outline(index, "TMA ONE", planar_square(48, 17, 0.01), 7);
    keep_outline(index, "TMA ONE", planar_square(48, 17, 0.01), 8);
    const auto not_seven = [](std::size_t tag, const void*) { return tag != 7; };
    const auto none = [](std::size_t, const void*) { return false; };
    // Both outlines fit exactly, so only the filter decides which tag comes back.
    EXPECT_EQ(find_same_outline(index, "TMA ONE", planar_square(48, 17, 0.01), 50.0, not_seven, nullptr), 8u);
    EXPECT_EQ(find_same_outline(index, "TMA ONE", planar_square(48, 17, 0.01), 50.0, none, nullptr), NO_OUTLINE);
}

TEST(planar_polygon, closes_a_ring_and_refuses_fewer_than_three_corners) {
    const std::vector<planar_point> open = {{0, 0}, {100, 0}, {100, 100}};
    const std::vector<planar_point> closed = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
    for (const auto& ring : {open, closed}) {
        GEOSGeometry* polygon = planar_polygon(ring);
        ASSERT_NE(polygon, nullptr);
        double area = 0.0;
        ASSERT_EQ(GEOSArea_r(geos_context(), polygon, &area), 1);
        // Half of 100 by 100, whether or not the ring repeats its first point.
        EXPECT_DOUBLE_EQ(area, 5000.0);
        GEOSGeom_destroy_r(geos_context(), polygon);
    }
    // The closing point is not a corner, so three points here are only two corners.
    EXPECT_EQ(planar_polygon({{0, 0}, {100, 0}, {0, 0}}), nullptr);
    EXPECT_EQ(planar_polygon({{0, 0}, {100, 0}}), nullptr);
}
