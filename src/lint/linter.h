// The checks a file's maintainer runs (--check): a sink of finished records that collects, for
// each, what is wrong with its outline, its limits and its class, and whether it repeats an earlier one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/record.h"
#include "geometry/outline_index.h"
#include "geometry/planar.h"
#include "lint/checks.h"

// Arc start jumps: farther apart than NEAR and closer than FAR, and than this share of the
// radius, the start of an arc was meant to meet the point before it.
constexpr double ARC_JUMP_NEAR_M = 5.0;
constexpr double ARC_JUMP_FAR_M = 200.0;
constexpr double ARC_JUMP_RADIUS_SHARE = 0.05;
// Two records of one name whose outlines lie this close (Hausdorff distance), and whose heights
// overlap, are one airspace twice; layers stacked one above the other are not.
constexpr double DUPLICATE_METRES = 50.0;
// An outline enclosing less than this is too small to be real: 0.01 km².
constexpr double TINY_AREA_M2 = 0.01 * 1000.0 * 1000.0;

// One corner of an outline in its local frame, and the line that drew the edge to it.
struct corner {
    planar_point at;
    std::size_t line = 0;
};

struct linter {
    check_set off = 0;          // the checks not to run
    outline_index outlines;     // the named records' outlines so far, under their normalized names
    std::vector<finding> findings;  // what lint_record found in the last record, by line
    // The heights of each outline kept, which the index's tag points to.
    struct kept_record {
        std::size_t name_line = 0;
        double lower_feet = 0.0, upper_feet = 0.0;  // on one scale; NaN: not known
    };
    std::vector<kept_record> kept;
    // The last record's shapes, kept to be reused: the shape being checked and the line of each
    // of its points, its corners in the frame, and all shapes closed one after another.
    std::vector<geo_point> shape;
    std::vector<std::size_t> shape_lines;
    std::vector<corner> corners;
    std::vector<planar_point> ring;
    std::vector<geo_point> whole;
};

// Looks at a record with points, whose state traced its points (traced_points, point_lines,
// shape_starts, arc_starts; without them only its texts are looked at), and leaves what it found
// in lint.findings.
void lint_record(linter& lint, const finished_record& record);

// The name by which duplicates are found: without blanks at either end, runs of blanks and tabs
// as one blank, ASCII letters in upper case.
std::string normalized_name(std::string_view name);
