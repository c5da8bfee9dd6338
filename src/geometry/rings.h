// An outline as the geometry of the GIS formats: a point, a line, or polygons whose outer rings
// run counter-clockwise, cut at the antimeridian into polygons that are closed along it.
#pragma once

#include <vector>

#include "common/record.h"

enum class outline_shape : unsigned char {
    point,    // every point is written as the same one
    line,     // two distinct points, such as a cable: one line, or one on each side of 180 degrees
    polygon,  // closed rings, one polygon each
};

struct outline_rings {
    outline_shape shape = outline_shape::polygon;
    bool cut = false;  // the outline crosses the antimeridian
    std::vector<geo_point> points;
    std::vector<outline_piece> parts;  // the rings or lines, each a run of the points
};

// The record's outline as rings: the map's points, in the map's order or the reverse. A polygon
// cut at the antimeridian is closed along the meridian on each side, the pieces of one side that
// bound the same area joined where they meet on it.
void make_rings(const finished_record& record, outline_rings& rings);
