#include "geometry/outline_index.h"

#include <cmath>
#include <utility>

namespace {

struct box {
    double west = INFINITY, south = INFINITY, east = -INFINITY, north = -INFINITY;
};

box box_in(const local_frame& frame, const std::vector<geo_point>& points) {
    box b;
    for (const geo_point& point : points) {
        const planar_point p = to_local(frame, point);
        b.west = std::fmin(b.west, p.x);
        b.east = std::fmax(b.east, p.x);
        b.south = std::fmin(b.south, p.y);
        b.north = std::fmax(b.north, p.y);
    }
    return b;
}

// The Hausdorff distance is at least how far the boxes' sides lie apart: the point of one outline
// on a side lies that far from every point of the other.
bool boxes_within(const outline_index::kept& k, const box& b, double metres) {
    return std::fabs(k.west - b.west) <= metres && std::fabs(k.east - b.east) <= metres &&
           std::fabs(k.south - b.south) <= metres && std::fabs(k.north - b.north) <= metres;
}

bool same_points(const std::vector<geo_point>& a, const std::vector<geo_point>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].latitude != b[i].latitude || a[i].longitude != b[i].longitude) return false;
    }
    return true;
}

}  // namespace

std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres) {
    const auto found = index.by_key.find(key);
    if (found == index.by_key.end()) return NO_OUTLINE;
    for (const outline_index::kept& k : found->second) {
        if (!boxes_within(k, box_in(k.frame, points), metres)) continue;
        // The same points are drawn the same, without measuring.
        if (same_points(k.points, points)) return k.tag;
        const double d = hausdorff_metres(k.points, points);
        if (d >= 0.0 && d <= metres) return k.tag;
    }
    return NO_OUTLINE;
}

void keep_outline(outline_index& index, const std::string& key, std::vector<geo_point> points, std::size_t tag) {
    index.points_held += points.size();
    outline_index::kept k;
    k.frame = frame_around(points);
    const box b = box_in(k.frame, points);
    k.west = b.west;
    k.south = b.south;
    k.east = b.east;
    k.north = b.north;
    k.points = std::move(points);
    k.tag = tag;
    index.by_key[key].push_back(std::move(k));
}
