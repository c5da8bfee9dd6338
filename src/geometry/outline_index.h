// Outlines kept under a key (a name, say), to find whether one drawn the same was kept before.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/record.h"
#include "geometry/planar.h"

constexpr std::size_t NO_OUTLINE = std::numeric_limits<std::size_t>::max();

// Only outlines of the same key are ever compared, so a lookup costs the few outlines that share
// its key, not all of them. What it holds is the outlines' points and a tag of the caller's each,
// and the box around each in the frame its distances are measured in: two outlines whose boxes
// lie farther apart on any side are farther apart than that, which spares most measurements.
struct outline_index {
    struct kept {
        std::vector<geo_point> points;
        std::size_t tag = 0;
        local_frame frame;
        planar_point low, high;  // south-west and north-east corners of the box
    };
    std::unordered_map<std::string, std::vector<kept>> by_key;
    std::size_t points_held = 0;
};

// The tag of the first outline kept under the key whose Hausdorff distance from the points
// (hausdorff_metres) is at most `metres`; NO_OUTLINE when there is none.
std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres);

// As find_same_outline, among the outlines whose tag `accept(tag, context)` takes; the distance is
// measured only for those.
std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres, bool (*accept)(std::size_t tag, const void* context), const void* context);

void keep_outline(outline_index& index, const std::string& key, std::vector<geo_point> points, std::size_t tag);
