// Outlines as GEOS geometries on a local flat earth, in metres: for the checks that compare,
// measure or place things inside outlines.
#pragma once

#include <cstddef>
#include <vector>

#include <geos_c.h>

#include "common/record.h"

// The process's one GEOS context, made on first use and never freed. GEOS's own notices and
// errors are not printed: a call that fails returns its failure value to the caller.
GEOSContextHandle_t geos_context();

// An equirectangular projection around an origin: x metres east, y metres north of it. Longitudes
// are taken relative to the origin's, into [-180, 180), so an outline across the antimeridian
// stays in one piece.
struct local_frame {
    geo_point origin;
    double metres_per_degree_longitude = 0.0;
};

struct planar_point {
    double x = 0.0;
    double y = 0.0;
};

// The frame around the middle of the points' bounding box (longitudes taken around the first
// point's); around (0, 0) when there are none.
local_frame frame_around(const geo_point* points, std::size_t count);
inline local_frame frame_around(const std::vector<geo_point>& points) { return frame_around(points.data(), points.size()); }

// The longitude relative to the reference's, into [-180, 180).
double relative_longitude(double longitude, double reference);

planar_point to_local(const local_frame& frame, geo_point point);
// Back to degrees, the longitude brought into [-180, 180].
geo_point from_local(const local_frame& frame, planar_point point);

// The points in the frame, each distinct from the one before it.
std::vector<planar_point> distinct_run(const local_frame& frame, const geo_point* points, std::size_t count);

// The points as a GEOS geometry in the frame: a Polygon (closed by its first point when it is not
// closed already) when they hold three or more distinct points, else a LineString of two distinct
// points, else a Point; nullptr when there are none or GEOS fails. The caller destroys it
// (GEOSGeom_destroy_r with geos_context()). The polygon may be invalid: GEOS tells
// (GEOSisValid_r) and mends (GEOSMakeValid_r).
GEOSGeometry* planar_outline(const local_frame& frame, const geo_point* points, std::size_t count);
inline GEOSGeometry* planar_outline(const local_frame& frame, const std::vector<geo_point>& points) {
    return planar_outline(frame, points.data(), points.size());
}

// The points as planar_outline makes them, but in degrees (x the longitude, y the latitude) as the
// map draws them, each longitude taken within half a turn of the first point's, so that an outline
// across the antimeridian stays whole (its longitudes may then pass 180 or -180).
GEOSGeometry* degree_outline(const geo_point* points, std::size_t count);

// A ring of points already in a frame as a Polygon, closed by its first point when it is not
// closed already; nullptr when it has fewer than three distinct corners or GEOS fails.
GEOSGeometry* planar_polygon(const std::vector<planar_point>& ring);

// The points as the ring or line they draw (a LineString; a Point for one distinct point), in the
// frame; nullptr when there are none or GEOS fails.
GEOSGeometry* planar_line(const local_frame& frame, const geo_point* points, std::size_t count);

// How far apart two outlines are drawn: the Hausdorff distance of the lines they draw, in metres,
// on the frame around the first, with their edges densified so that the distance is that of the
// lines and not only of their vertices. Negative when either has no point or GEOS fails.
double hausdorff_metres(const geo_point* a, std::size_t a_count, const geo_point* b, std::size_t b_count);
// The same, on a frame the caller made already around the first.
double hausdorff_metres(const local_frame& frame, const geo_point* a, std::size_t a_count, const geo_point* b,
                        std::size_t b_count);
inline double hausdorff_metres(const std::vector<geo_point>& a, const std::vector<geo_point>& b) {
    return hausdorff_metres(a.data(), a.size(), b.data(), b.size());
}
