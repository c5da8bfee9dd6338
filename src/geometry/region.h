// A region of the map, a box of degrees, and whether an outline as the map draws it meets it.
#pragma once

#include <cstddef>
#include <vector>

#include <geos_c.h>

#include "common/record.h"

// W, S, E, N in degrees; west and south negative. A west edge east of the east edge spans the
// antimeridian.
struct region_box {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};

// The box, prepared once for the tests of every outline. Move-only: it owns its GEOS geometries.
struct region {
    GEOSGeometry* area = nullptr;
    const GEOSPreparedGeometry* prepared = nullptr;
    region() = default;
    region(const region&) = delete;
    region& operator=(const region&) = delete;
    region(region&& other) noexcept;
    region& operator=(region&& other) noexcept;
    ~region();
};

// False when GEOS fails.
bool make_region(region& out, const region_box& box);

// The region inside a closed run of points, taken as degree_outline takes an outline; a ring that
// crosses itself is mended by GEOS. False when GEOS fails or the points make no polygon.
bool make_region(region& out, const std::vector<geo_point>& outline);

// True when the outline (a closed run of points, as the map writes them) meets the region: its
// line crosses or touches it, or it lies inside the region, or the region inside it. The outline
// is taken in degrees with each longitude within half a turn of the one before, so one across
// the antimeridian stays whole. An outline that GEOS can't test is kept: true.
bool meets_region(const region& area, const geo_point* points, std::size_t count);
inline bool meets_region(const region& area, const std::vector<geo_point>& points) {
    return meets_region(area, points.data(), points.size());
}
