// Outlines kept under a key (a name, say), to find whether one drawn the same was kept before.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/record.h"

constexpr std::size_t NO_OUTLINE = std::numeric_limits<std::size_t>::max();

// Only outlines of the same key are ever compared, so a lookup costs the few outlines that share
// its key, not all of them. What it holds is the outlines' points and a tag of the caller's each.
struct outline_index {
    struct kept {
        std::vector<geo_point> points;
        std::size_t tag = 0;
    };
    std::unordered_map<std::string, std::vector<kept>> by_key;
    std::size_t points_held = 0;
};

// The tag of the first outline kept under the key whose Hausdorff distance from the points
// (hausdorff_metres) is at most `metres`; NO_OUTLINE when there is none.
std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres);

void keep_outline(outline_index& index, const std::string& key, std::vector<geo_point> points, std::size_t tag);
