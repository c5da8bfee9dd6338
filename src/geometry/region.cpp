/*
 * Builds an area from a box or an outline and tests whether other outlines meet it. Both
 * make_region forms lay down three copies of the shape, a turn apart, and prepare them once for
 * repeated tests. meets_region then draws an outline in degrees and tests it against all three
 * copies at once. A region must have been made successfully before it is tested, and it alone owns
 * its two GEOS objects.
 */
#include "geometry/region.h"

#include <utility>

#include "geometry/constants.h"
#include "geometry/planar.h"

namespace {

// An outline's longitudes lie within half a turn of its first point's, which lies in [-180, 180]:
// the box is also tested a turn to the west and a turn to the east.
constexpr double TURN_SHIFTS[] = {-FULL_TURN_DEG, 0.0, FULL_TURN_DEG};

GEOSGeometry* box_of(double west, double south, double east, double north) {
    return planar_polygon({{west, south}, {east, south}, {east, north}, {west, north}, {west, south}});
}

void release(region& r) {
    GEOSContextHandle_t context = geos_context();
    // The prepared geometry refers to the area, so it goes first. Both pointers are then cleared,
    // which lets release run again on a region that is empty, moved from or about to be remade.
    if (r.prepared != nullptr) GEOSPreparedGeom_destroy_r(context, r.prepared);
    if (r.area != nullptr) GEOSGeom_destroy_r(context, r.area);
    r.prepared = nullptr;
    r.area = nullptr;
}

}  // namespace

region::region(region&& other) noexcept
    : area(std::exchange(other.area, nullptr)), prepared(std::exchange(other.prepared, nullptr)) {}

region& region::operator=(region&& other) noexcept {
    // Without this test, a region moved onto itself would free its own geometries.
    if (this != &other) {
        release(*this);
        area = std::exchange(other.area, nullptr);
        prepared = std::exchange(other.prepared, nullptr);
    }
    return *this;
}

region::~region() { release(*this); }

bool make_region(region& out, const region_box& box) {
    // West 170 and east -170 give an east of 190. The copies then span -190 to -170, 170 to 190
    // and 530 to 550, so an outline drawn from -179 to -181 meets the first.
    release(out);
    // A box across the antimeridian runs on east of 180.
    const double east = box.east < box.west ? box.east + FULL_TURN_DEG : box.east;
    GEOSGeometry* boxes[std::size(TURN_SHIFTS)] = {};
    for (std::size_t i = 0; i < std::size(TURN_SHIFTS); ++i) {
        boxes[i] = box_of(box.west + TURN_SHIFTS[i], box.south, east + TURN_SHIFTS[i], box.north);
        if (boxes[i] == nullptr) {
            // The copies made so far have no owner until the collection takes them over.
            for (std::size_t k = 0; k < i; ++k) GEOSGeom_destroy_r(geos_context(), boxes[k]);
            return false;
        }
    }
    out.area = GEOSGeom_createCollection_r(geos_context(), GEOS_MULTIPOLYGON, boxes, std::size(TURN_SHIFTS));
    if (out.area == nullptr) return false;
    out.prepared = GEOSPrepare_r(geos_context(), out.area);
    return out.prepared != nullptr;
}

bool make_region(region& out, const std::vector<geo_point>& outline) {
    release(out);
    GEOSContextHandle_t context = geos_context();
    GEOSGeometry* copies[std::size(TURN_SHIFTS)] = {};
    std::vector<geo_point> shifted = outline;
    for (std::size_t i = 0; i < std::size(TURN_SHIFTS); ++i) {
        // degree_outline measures from the first point, so moving every point by the same turn
        // moves the whole copy and keeps its shape.
        for (std::size_t k = 0; k < outline.size(); ++k) shifted[k].longitude = outline[k].longitude + TURN_SHIFTS[i];
        GEOSGeometry* polygon = degree_outline(shifted.data(), shifted.size());
        // GEOSisValid_r gives 1 only for a valid polygon; 0 for an invalid one and 2 for a failed
        // check both lead to mending.
        if (polygon != nullptr && GEOSGeomTypeId_r(context, polygon) == GEOS_POLYGON && GEOSisValid_r(context, polygon) != 1) {
            GEOSGeometry* mended = GEOSMakeValid_r(context, polygon);
            GEOSGeom_destroy_r(context, polygon);
            polygon = mended;
        }
        const int type = polygon == nullptr ? -1 : GEOSGeomTypeId_r(context, polygon);
        // An empty outline, or one of fewer than three corners, has no area and is refused here.
        if (type != GEOS_POLYGON && type != GEOS_MULTIPOLYGON && type != GEOS_GEOMETRYCOLLECTION) {
            if (polygon != nullptr) GEOSGeom_destroy_r(context, polygon);
            for (std::size_t k = 0; k < i; ++k) GEOSGeom_destroy_r(context, copies[k]);
            return false;
        }
        copies[i] = polygon;
    }
    // Mending can split a polygon into several, and a multipolygon cannot hold another, so the
    // copies go into a general collection.
    out.area = GEOSGeom_createCollection_r(context, GEOS_GEOMETRYCOLLECTION, copies, std::size(TURN_SHIFTS));
    if (out.area == nullptr) return false;
    out.prepared = GEOSPrepare_r(context, out.area);
    return out.prepared != nullptr;
}

bool meets_region(const region& area, const geo_point* points, std::size_t count) {
    GEOSContextHandle_t context = geos_context();
    GEOSGeometry* outline = degree_outline(points, count);
    // What cannot be tested counts as meeting the region. The same holds at the end, where a
    // result still at 2, GEOS's failure value, returns true; only a definite 0 returns false.
    if (outline == nullptr) return true;
    char meets = GEOSPreparedIntersects_r(context, area.prepared, outline);
    if (meets == 2) {
        // A ring that crosses itself: the test again on the outline GEOS mends.
        GEOSGeometry* mended = GEOSMakeValid_r(context, outline);
        if (mended != nullptr) {
            meets = GEOSPreparedIntersects_r(context, area.prepared, mended);
            GEOSGeom_destroy_r(context, mended);
        }
    }
    GEOSGeom_destroy_r(context, outline);
    return meets != 0;
}
