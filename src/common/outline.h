// What every writer needs of a finished outline: its pieces at the antimeridian, and whether it
// is a single point.
#pragma once

#include <vector>

#include "common/record.h"

// Completes the record's outline from the shapes in `points`, one after another and not closed
// (shape_starts: where each shape after the first starts): each shape is closed, its points on the
// antimeridian are written with the sign of their side (that of the nearest point before them,
// round the shape, that does not lie on it; of the first point when all do), it is checked for a
// single point and cut at the antimeridian on its own. Several shapes are each a piece. `points`
// is left with no use.
void finish_outline(finished_record& record, std::vector<geo_point>& points, const std::vector<std::size_t>& shape_starts);

// Cuts the closed outline where two consecutive points lie more than 180 degrees of longitude
// apart: the piece ends on the meridian of its own side, at the latitude where the straight line
// between the two points meets it, and the next piece starts there on the other side; a crossing
// point that prints like the point beside it in its piece is not added. Pieces of a single point
// are left out. An outline that crosses nowhere is left as it is, with no pieces.
void cut_at_antimeridian(finished_record& record);

// True when every point is written as the same pair of five-decimal numbers.
bool is_single_point(const std::vector<geo_point>& points);
