// What every writer needs of a finished outline: its pieces at the antimeridian, and whether it
// is a single point.
#pragma once

#include <vector>

#include "common/record.h"

// Cuts the closed outline where two consecutive points lie more than 180 degrees of longitude
// apart: the piece ends on the meridian of its own side, at the latitude where the straight line
// between the two points meets it, and the next piece starts there on the other side. Pieces of a
// single point are left out. An outline that crosses nowhere is left as it is, with no pieces.
void cut_at_antimeridian(finished_record& record);

// True when every point is written as the same pair of five-decimal numbers.
bool is_single_point(const std::vector<geo_point>& points);
