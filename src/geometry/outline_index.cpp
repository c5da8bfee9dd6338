#include "geometry/outline_index.h"

#include <utility>

#include "geometry/planar.h"

std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres) {
    const auto found = index.by_key.find(key);
    if (found == index.by_key.end()) return NO_OUTLINE;
    for (const outline_index::kept& k : found->second) {
        const double d = hausdorff_metres(k.points, points);
        if (d >= 0.0 && d <= metres) return k.tag;
    }
    return NO_OUTLINE;
}

void keep_outline(outline_index& index, const std::string& key, std::vector<geo_point> points, std::size_t tag) {
    index.points_held += points.size();
    index.by_key[key].push_back({std::move(points), tag});
}
