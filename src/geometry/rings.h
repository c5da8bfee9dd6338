// An outline as the geometry of the GIS formats: points, lines and polygons whose outer rings run
// counter-clockwise, cut at the antimeridian into polygons that are closed along it.
#pragma once

#include <cstddef>
#include <vector>

#include "common/record.h"

enum class outline_shape : unsigned char {
    point,    // a shape whose points are all written as the same one
    line,     // a shape of two distinct points, such as a cable; one line on each side of 180 degrees
    polygon,  // a closed ring
};

// A run of the points, [first, end), that is one point, line or ring.
struct outline_part {
    std::size_t first = 0;
    std::size_t end = 0;
    outline_shape shape = outline_shape::polygon;
};

struct outline_rings {
    bool cut = false;  // some shape crosses the antimeridian
    std::vector<geo_point> points;
    std::vector<outline_part> parts;  // in the order of the record's shapes
};

// The record's shapes as parts: the map's points, in the map's order or the reverse. A polygon
// cut at the antimeridian is closed along the meridian on each side, the pieces of one side that
// bound the same area joined where they meet on it.
void make_rings(const finished_record& record, outline_rings& rings);

// True when every part is of the shape (and when there are none).
bool all_parts_are(const outline_rings& rings, outline_shape shape);
