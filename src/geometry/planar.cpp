/*
 * Projects outlines from degrees to flat metres and builds GEOS geometries from them. Points pass
 * from frame_around, which picks origin and scale, through distinct_run, which projects them and
 * drops consecutive repeats, to the builders, which choose a polygon, line or point by the corners
 * left. degree_outline ends in the same choice without projecting. The GEOS calls share one
 * context, and a geometry handed back belongs to the caller.
 */
#include "geometry/planar.h"

#include <cmath>

#include "geometry/constants.h"

namespace {

// Each edge is cut into this many parts for the Hausdorff distance: its points then lie at most a
// tenth of an edge from a vertex that GEOS measures.
constexpr double HAUSDORFF_DENSIFY_FRACTION = 0.1;

void drop_message(const char*, void*) {}

GEOSContextHandle_t make_context() {
    GEOSContextHandle_t context = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(context, drop_message, nullptr);
    GEOSContext_setErrorMessageHandler_r(context, drop_message, nullptr);
    return context;
}

// Exact on purpose: GEOS takes a ring as closed only when its last coordinate equals its first.
// Points a rounding error apart count as two.
bool same(planar_point a, planar_point b) { return a.x == b.x && a.y == b.y; }

GEOSCoordSequence* sequence_of(const std::vector<planar_point>& run) {
    GEOSContextHandle_t context = geos_context();
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, static_cast<unsigned>(run.size()), 2);
    if (sequence == nullptr) return nullptr;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto at = static_cast<unsigned>(i);
        if (GEOSCoordSeq_setXY_r(context, sequence, at, run[i].x, run[i].y) == 0) {
            // No geometry owns the half-filled sequence yet, so it has to be freed here.
            GEOSCoordSeq_destroy_r(context, sequence);
            return nullptr;
        }
    }
    return sequence;
}

GEOSGeometry* point_of(planar_point p) { return GEOSGeom_createPointFromXY_r(geos_context(), p.x, p.y); }

GEOSGeometry* line_of(const std::vector<planar_point>& run) {
    GEOSCoordSequence* sequence = sequence_of(run);
    // The line string takes over the sequence, so it is not destroyed here.
    return sequence == nullptr ? nullptr : GEOSGeom_createLineString_r(geos_context(), sequence);
}

// Distinct points other than a closing repeat of the first.
std::size_t distinct_corners(const std::vector<planar_point>& run) {
    std::size_t n = run.size();
    // A B C A counts 3 and A B A counts 2. A lone point is both first and last, so the size test
    // keeps its count at 1.
    if (n > 1 && same(run.front(), run.back())) --n;
    return n;
}

}  // namespace

GEOSContextHandle_t geos_context() {
    static GEOSContextHandle_t context = make_context();
    return context;
}

double relative_longitude(double longitude, double reference) {
    // fmod keeps the sign of the difference and leaves it within one turn, so one correction is
    // enough: -179 against 179 gives -358, then 2. A difference of exactly 180 becomes -180, which
    // keeps the range half open.
    double d = std::fmod(longitude - reference, FULL_TURN_DEG);
    if (d < -HALF_TURN_DEG) d += FULL_TURN_DEG;
    if (d >= HALF_TURN_DEG) d -= FULL_TURN_DEG;
    return d;
}

std::vector<planar_point> distinct_run(const local_frame& frame, const geo_point* points, std::size_t count) {
    std::vector<planar_point> run;
    run.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const planar_point p = to_local(frame, points[i]);
        // Only neighbours are compared, so a closing repeat of the first point stays: planar_line
        // needs it to draw the last edge, and planar_polygon takes it as the closure.
        if (run.empty() || !same(run.back(), p)) run.push_back(p);
    }
    return run;
}

local_frame frame_around(const geo_point* points, std::size_t count) {
    local_frame frame;
    if (count == 0) {
        frame.metres_per_degree_longitude = METRES_PER_DEG_LAT;
        return frame;
    }
    const double reference = points[0].longitude;
    // West and east are offsets from the first point, whose own offset is 0. Longitudes 179 and
    // -179 give offsets 0 and 2, so the origin falls at 180 and not on the far side of the earth
    // at 0.
    double south = points[0].latitude, north = south, west = 0.0, east = 0.0;
    for (std::size_t i = 1; i < count; ++i) {
        south = std::fmin(south, points[i].latitude);
        north = std::fmax(north, points[i].latitude);
        const double d = relative_longitude(points[i].longitude, reference);
        west = std::fmin(west, d);
        east = std::fmax(east, d);
    }
    frame.origin.latitude = (south + north) / 2;
    frame.origin.longitude = reference + (west + east) / 2;
    // A degree of longitude shrinks with the cosine of the latitude, to half its length at 60
    // degrees. The scale of the middle latitude serves the whole frame, so east-west distances are
    // less exact the farther a point lies north or south of it.
    frame.metres_per_degree_longitude = std::cos(frame.origin.latitude * DEG_TO_RAD) * METRES_PER_DEG_LAT;
    return frame;
}

planar_point to_local(const local_frame& frame, geo_point point) {
    return {relative_longitude(point.longitude, frame.origin.longitude) * frame.metres_per_degree_longitude,
            (point.latitude - frame.origin.latitude) * METRES_PER_DEG_LAT};
}

geo_point from_local(const local_frame& frame, planar_point point) {
    geo_point p{point.y / METRES_PER_DEG_LAT + frame.origin.latitude,
                point.x / frame.metres_per_degree_longitude + frame.origin.longitude};
    // The origin's longitude may itself pass 180, so the sum is brought back by a turn: 181
    // becomes -179. Exactly 180 or -180 is left as it is.
    if (p.longitude > HALF_TURN_DEG) p.longitude -= FULL_TURN_DEG;
    if (p.longitude < -HALF_TURN_DEG) p.longitude += FULL_TURN_DEG;
    return p;
}

namespace {

// A Polygon, LineString or Point of the run, by its distinct corners.
GEOSGeometry* outline_of_run(std::vector<planar_point>& run) {
    const std::size_t corners = distinct_corners(run);
    if (corners == 0) return nullptr;
    if (corners == 1) return point_of(run.front());
    if (corners == 2) {
        // A B A is cut to A B, so that the line is not drawn there and back.
        run.resize(2);
        return line_of(run);
    }
    return planar_polygon(run);
}

}  // namespace

GEOSGeometry* planar_polygon(const std::vector<planar_point>& ring) {
    if (ring.size() < 3) return nullptr;
    GEOSContextHandle_t context = geos_context();
    GEOSCoordSequence* sequence = nullptr;
    if (same(ring.front(), ring.back())) {
        // A closed ring spends one entry on the repeat, so three corners take four entries.
        if (ring.size() < 4) return nullptr;
        sequence = sequence_of(ring);
    } else {
        std::vector<planar_point> closed(ring);
        closed.push_back(ring.front());
        sequence = sequence_of(closed);
    }
    if (sequence == nullptr) return nullptr;
    // The ring takes over the sequence and the polygon takes over the ring, so only the polygon is
    // left to destroy.
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context, sequence);
    if (shell == nullptr) return nullptr;
    return GEOSGeom_createPolygon_r(context, shell, nullptr, 0);
}

GEOSGeometry* planar_outline(const local_frame& frame, const geo_point* points, std::size_t count) {
    std::vector<planar_point> run = distinct_run(frame, points, count);
    return outline_of_run(run);
}

GEOSGeometry* degree_outline(const geo_point* points, std::size_t count) {
    std::vector<planar_point> run;
    run.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        // Longitudes 179 and -179 become 179 and 181. The first point is read only inside the
        // loop, so a count of 0 touches no point and ends in nullptr.
        const double longitude = points[0].longitude + relative_longitude(points[i].longitude, points[0].longitude);
        const planar_point p{longitude, points[i].latitude};
        if (run.empty() || !same(run.back(), p)) run.push_back(p);
    }
    return outline_of_run(run);
}

GEOSGeometry* planar_line(const local_frame& frame, const geo_point* points, std::size_t count) {
    // A ring keeps its closing repeat here, so its last edge is part of the line. An outline given
    // without the repeat is drawn without that edge.
    const std::vector<planar_point> run = distinct_run(frame, points, count);
    if (run.empty()) return nullptr;
    if (run.size() == 1) return point_of(run.front());
    return line_of(run);
}

double hausdorff_metres(const geo_point* a, std::size_t a_count, const geo_point* b, std::size_t b_count) {
    return hausdorff_metres(frame_around(a, a_count), a, a_count, b, b_count);
}

double hausdorff_metres(const local_frame& frame, const geo_point* a, std::size_t a_count, const geo_point* b,
                        std::size_t b_count) {
    GEOSContextHandle_t context = geos_context();
    GEOSGeometry* ga = planar_line(frame, a, a_count);
    GEOSGeometry* gb = planar_line(frame, b, b_count);
    double distance = -1.0;
    if (ga != nullptr && gb != nullptr &&
        GEOSHausdorffDistanceDensify_r(context, ga, gb, HAUSDORFF_DENSIFY_FRACTION, &distance) == 0) {
        // Set again, so that a value left behind by a failed call is not taken for a distance.
        distance = -1.0;
    }
    if (ga != nullptr) GEOSGeom_destroy_r(context, ga);
    if (gb != nullptr) GEOSGeom_destroy_r(context, gb);
    return distance;
}
