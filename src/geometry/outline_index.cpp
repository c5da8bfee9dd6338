#include "geometry/outline_index.h"

#include <utility>

#include "geometry/planar.h"

#include <cmath>

namespace {

bool any_tag(std::size_t, const void*) { return true; }

struct box {
    planar_point low, high;
};

box box_of(const local_frame& frame, const std::vector<geo_point>& points) {
    box b{to_local(frame, points.front()), to_local(frame, points.front())};
    for (const geo_point& point : points) {
        const planar_point p = to_local(frame, point);
        b.low = {std::fmin(b.low.x, p.x), std::fmin(b.low.y, p.y)};
        b.high = {std::fmax(b.high.x, p.x), std::fmax(b.high.y, p.y)};
    }
    return b;
}

// The Hausdorff distance is at least the largest gap between the sides of the two boxes.
bool boxes_apart(const outline_index::kept& k, const box& b, double metres) {
    return std::fabs(k.low.x - b.low.x) > metres || std::fabs(k.low.y - b.low.y) > metres ||
           std::fabs(k.high.x - b.high.x) > metres || std::fabs(k.high.y - b.high.y) > metres;
}

}  // namespace

std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres) {
    return find_same_outline(index, key, points, metres, any_tag, nullptr);
}

std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres, bool (*accept)(std::size_t tag, const void* context), const void* context) {
    const auto found = index.by_key.find(key);
    if (found == index.by_key.end()) return NO_OUTLINE;
    for (const outline_index::kept& k : found->second) {
        if (points.empty() || !accept(k.tag, context) || boxes_apart(k, box_of(k.frame, points), metres)) continue;
        const double d = hausdorff_metres(k.points, points);
        if (d >= 0.0 && d <= metres) return k.tag;
    }
    return NO_OUTLINE;
}

void keep_outline(outline_index& index, const std::string& key, std::vector<geo_point> points, std::size_t tag) {
    index.points_held += points.size();
    outline_index::kept k;
    k.frame = frame_around(points);
    if (!points.empty()) {
        const box b = box_of(k.frame, points);
        k.low = b.low;
        k.high = b.high;
    }
    k.points = std::move(points);
    k.tag = tag;
    index.by_key[key].push_back(std::move(k));
}
