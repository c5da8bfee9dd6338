#include "geometry/label_point.h"

#include <algorithm>
#include <cmath>

#include "geometry/planar.h"

namespace {

// The inscribed circle is found to within this share of the outline's larger extent: its centre
// has room for the text all the same, and a finer search costs the device map most of its time.
constexpr double CENTRE_TOLERANCE_SHARE = 1.0 / 20;
constexpr int FINER_TRIES = 3;
constexpr double FINER_STEP = 1.0 / 20;

struct geometry_owner {
    GEOSGeometry* geometry = nullptr;
    geometry_owner() = default;
    explicit geometry_owner(GEOSGeometry* g) : geometry(g) {}
    geometry_owner(const geometry_owner&) = delete;
    geometry_owner& operator=(const geometry_owner&) = delete;
    ~geometry_owner() {
        if (geometry != nullptr) GEOSGeom_destroy_r(geos_context(), geometry);
    }
};

bool first_point(const GEOSGeometry* geometry, planar_point& point) {
    GEOSContextHandle_t context = geos_context();
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, geometry);
    return sequence != nullptr && GEOSCoordSeq_getXY_r(context, sequence, 0, &point.x, &point.y) != 0;
}

double extent_of(const GEOSGeometry* geometry) {
    GEOSContextHandle_t context = geos_context();
    double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
    if (GEOSGeom_getXMin_r(context, geometry, &west) == 0 || GEOSGeom_getYMin_r(context, geometry, &south) == 0 ||
        GEOSGeom_getXMax_r(context, geometry, &east) == 0 || GEOSGeom_getYMax_r(context, geometry, &north) == 0) {
        return 0.0;
    }
    return std::max(east - west, north - south);
}

// The polygonal part of a mended outline: itself when it is a polygon or several, else its
// largest polygon; nullptr when it has none (an outline whose points lie on one line).
const GEOSGeometry* polygonal_part(const GEOSGeometry* geometry) {
    GEOSContextHandle_t context = geos_context();
    const int type = GEOSGeomTypeId_r(context, geometry);
    if (type == GEOS_POLYGON || type == GEOS_MULTIPOLYGON) return geometry;
    if (type != GEOS_GEOMETRYCOLLECTION) return nullptr;
    const GEOSGeometry* largest = nullptr;
    double largest_area = 0.0;
    const int parts = GEOSGetNumGeometries_r(context, geometry);
    for (int i = 0; i < parts; ++i) {
        const GEOSGeometry* part = GEOSGetGeometryN_r(context, geometry, i);
        double area = 0.0;
        if (GEOSGeomTypeId_r(context, part) != GEOS_POLYGON || GEOSArea_r(context, part, &area) == 0) continue;
        if (largest == nullptr || area > largest_area) {
            largest = part;
            largest_area = area;
        }
    }
    return largest;
}

// The centre of the largest circle inside a valid shape, and that circle's radius (0 for a point
// on a shape without area).
bool centre_of(const GEOSGeometry* shape, const GEOSGeometry* outline, planar_point& point, double& radius_m) {
    GEOSContextHandle_t context = geos_context();
    radius_m = 0.0;
    const GEOSGeometry* polygon = polygonal_part(shape);
    if (polygon == nullptr || GEOSisEmpty_r(context, polygon) != 0) {
        // Points on one line: the label goes on the line they draw.
        const geometry_owner line(GEOSBoundary_r(context, outline));
        if (line.geometry == nullptr) return false;
        const geometry_owner on_line(GEOSPointOnSurface_r(context, line.geometry));
        return on_line.geometry != nullptr && first_point(on_line.geometry, point);
    }
    double tolerance = extent_of(polygon) * CENTRE_TOLERANCE_SHARE;
    if (!(tolerance > 0.0)) return false;
    // A zone narrower than the tolerance may stop the search at a centre outside it: then the
    // search is made again, finer.
    for (int tries = 0; tries < FINER_TRIES; ++tries, tolerance *= FINER_STEP) {
        // A line from the circle's centre to the nearest point of the outline.
        const geometry_owner radius(GEOSMaximumInscribedCircle_r(context, polygon, tolerance));
        if (radius.geometry == nullptr || !first_point(radius.geometry, point)) return false;
        if (GEOSLength_r(context, radius.geometry, &radius_m) == 0) radius_m = 0.0;
        const geometry_owner at(GEOSGeom_createPointFromXY_r(context, point.x, point.y));
        if (at.geometry != nullptr && GEOSContains_r(context, polygon, at.geometry) == 1) return true;
    }
    return true;
}

GEOSGeometry* made_valid(const GEOSGeometry* outline, int method) {
    GEOSContextHandle_t context = geos_context();
    GEOSMakeValidParams* params = GEOSMakeValidParams_create_r(context);
    if (params == nullptr) return nullptr;
    GEOSMakeValidParams_setMethod_r(context, params, static_cast<GEOSMakeValidMethods>(method));
    GEOSGeometry* valid = GEOSMakeValidWithParams_r(context, outline, params);
    GEOSMakeValidParams_destroy_r(context, params);
    return valid;
}

// The centre of the largest circle inside an outline, mended first when it crosses itself. Mended
// by the rings' structure first, ten times faster than by the linework; its centre counts when the
// outline itself, read by its crossings, holds it. Else by the linework, which keeps out what the
// outline goes round twice: a ring that runs round a control zone and then round the area about
// it is that area, without the zone.
bool inside_point(const GEOSGeometry* outline, planar_point& point, double& radius_m) {
    GEOSContextHandle_t context = geos_context();
    if (GEOSisValid_r(context, outline) == 1) return centre_of(outline, outline, point, radius_m);
    const geometry_owner structure(made_valid(outline, GEOS_MAKE_VALID_STRUCTURE));
    if (structure.geometry != nullptr && centre_of(structure.geometry, outline, point, radius_m)) {
        const geometry_owner at(GEOSGeom_createPointFromXY_r(context, point.x, point.y));
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context, outline);
        const bool held = at.geometry != nullptr && prepared != nullptr && GEOSPreparedContains_r(context, prepared, at.geometry) == 1;
        if (prepared != nullptr) GEOSPreparedGeom_destroy_r(context, prepared);
        if (held) return true;
    }
    const geometry_owner linework(made_valid(outline, GEOS_MAKE_VALID_LINEWORK));
    return linework.geometry != nullptr && centre_of(linework.geometry, outline, point, radius_m);
}

// The label point of the outline of `count` points, and the room it has there (0 for a line or
// a point); false when GEOS fails.
bool place_in(const geo_point* points, std::size_t count, geo_point& place, double& room_m) {
    const local_frame frame = frame_around(points, count);
    const geometry_owner outline(planar_outline(frame, points, count));
    if (outline.geometry == nullptr) return false;
    GEOSContextHandle_t context = geos_context();
    planar_point point;
    room_m = 0.0;
    switch (GEOSGeomTypeId_r(context, outline.geometry)) {
        case GEOS_POINT:
            if (!first_point(outline.geometry, point)) return false;
            break;
        case GEOS_LINESTRING: {
            planar_point a, b;
            const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, outline.geometry);
            if (sequence == nullptr || GEOSCoordSeq_getXY_r(context, sequence, 0, &a.x, &a.y) == 0 ||
                GEOSCoordSeq_getXY_r(context, sequence, 1, &b.x, &b.y) == 0) {
                return false;
            }
            point = {(a.x + b.x) / 2, (a.y + b.y) / 2};
            break;
        }
        default:
            if (!inside_point(outline.geometry, point, room_m)) return false;
    }
    place = from_local(frame, point);
    return true;
}

}  // namespace

void place_label_point(finished_record& record) {
    if (record.has_label_position) {
        record.has_label_point = true;
        return;
    }
    record.has_label_point = false;
    if (record.circle) {
        record.label_point = record.centre;
        record.has_label_point = true;
        return;
    }
    if (!record.several_shapes) {
        // One shape, whole or in pieces at the antimeridian, which the frame joins again.
        double room = 0.0;
        record.has_label_point = place_in(record.points.data(), record.points.size(), record.label_point, room);
        return;
    }
    // Several shapes: the label goes into the one with the most room. A shape cut at the
    // antimeridian is a run of pieces; each run is placed as one outline.
    double most_room = -1.0;
    std::size_t i = 0;
    while (i < record.pieces.size()) {
        std::size_t end = i + 1;
        if (record.pieces[i].cut) {
            while (end < record.pieces.size() && record.pieces[end].cut && record.pieces[end].first == record.pieces[end - 1].end) ++end;
        }
        const std::size_t first = record.pieces[i].first;
        const std::size_t last = record.pieces[end - 1].end;
        geo_point place;
        double room = 0.0;
        if (place_in(record.points.data() + first, last - first, place, room) && room > most_room) {
            most_room = room;
            record.label_point = place;
            record.has_label_point = true;
        }
        i = end;
    }
}
