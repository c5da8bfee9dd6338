#include "geometry/outline_index.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "geometry/planar.h"

namespace {

bool any_tag(std::size_t, const void*) { return true; }

std::uint64_t hash_of(const std::string& key) { return std::hash<std::string_view>{}(key); }

constexpr std::size_t FIRST_SLOTS = 1024;

// The slot of the hash, or the empty one where it would stand.
std::size_t slot_of(const std::vector<outline_index::slot>& slots, std::uint64_t hash) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (slots[at].first != NO_OUTLINE && slots[at].hash != hash) at = (at + 1) & mask;
    return at;
}

void grow_slots(outline_index& index) {
    std::vector<outline_index::slot> old = std::move(index.slots);
    index.slots.assign(old.empty() ? FIRST_SLOTS : 2 * old.size(), {});
    for (const outline_index::slot& s : old) {
        if (s.first != NO_OUTLINE) index.slots[slot_of(index.slots, s.hash)] = s;
    }
}

// The offset as it is kept: the longitude east of the origin's, into [-180, 180).
kept_offset offset_of(geo_point origin, geo_point point) {
    return {static_cast<float>(point.latitude - origin.latitude),
            static_cast<float>(relative_longitude(point.longitude, origin.longitude))};
}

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
// on a side lies that far from every point of the other. Measured on the frame around the first,
// as hausdorff_metres measures.
bool boxes_within(const local_frame& frame, const std::vector<geo_point>& a, const std::vector<geo_point>& b, double metres) {
    const box p = box_in(frame, a);
    const box q = box_in(frame, b);
    return std::fabs(p.west - q.west) <= metres && std::fabs(p.east - q.east) <= metres &&
           std::fabs(p.south - q.south) <= metres && std::fabs(p.north - q.north) <= metres;
}

// The same points, as far as they are kept: drawn the same, without measuring.
bool same_points(const outline_index& index, const outline_index::kept& k, const std::vector<geo_point>& points) {
    if (k.count != points.size() || points.front().latitude != k.origin.latitude || points.front().longitude != k.origin.longitude) {
        return false;
    }
    const kept_offset* offsets = index.blocks[k.block].data() + k.first;
    for (std::size_t i = 0; i < k.count; ++i) {
        const kept_offset o = offset_of(k.origin, points[i]);
        if (o.latitude != offsets[i].latitude || o.longitude != offsets[i].longitude) return false;
    }
    return true;
}

// Two runs of as many distinct points whose corresponding points lie within `metres` of each
// other are drawn within `metres` of each other: each point of a segment lies as near the other
// run's segment at the same fraction. The runs may correspond from either end (an outline drawn
// the other way round). Measuring is needed only for the others.
bool corners_within(const local_frame& frame, const std::vector<geo_point>& a, const std::vector<geo_point>& b, double metres) {
    const std::vector<planar_point> p = distinct_run(frame, a.data(), a.size());
    const std::vector<planar_point> q = distinct_run(frame, b.data(), b.size());
    if (p.size() != q.size()) return false;
    const double most = metres * metres;
    const auto near = [most](planar_point x, planar_point y) { return (x.x - y.x) * (x.x - y.x) + (x.y - y.y) * (x.y - y.y) <= most; };
    bool forward = true, backward = true;
    for (std::size_t i = 0; i < p.size() && (forward || backward); ++i) {
        forward = forward && near(p[i], q[i]);
        backward = backward && near(p[i], q[q.size() - 1 - i]);
    }
    return forward || backward;
}

void unpack(const outline_index& index, const outline_index::kept& k) {
    const kept_offset* offsets = index.blocks[k.block].data() + k.first;
    index.unpacked.resize(k.count);
    for (std::size_t i = 0; i < k.count; ++i) {
        index.unpacked[i] = {k.origin.latitude + offsets[i].latitude, k.origin.longitude + offsets[i].longitude};
    }
}

}  // namespace

std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres) {
    return find_same_outline(index, key, points, metres, any_tag, nullptr);
}

std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres, bool (*accept)(std::size_t tag, const void* context), const void* context) {
    if (points.empty()) return NO_OUTLINE;
    if (index.slots.empty()) return NO_OUTLINE;
    for (std::size_t at = index.slots[slot_of(index.slots, hash_of(key))].first; at != NO_OUTLINE; at = index.outlines[at].next) {
        const outline_index::kept& k = index.outlines[at];
        if (std::string_view(index.keys).substr(k.key_at, k.key_size) != key || !accept(k.tag, context)) continue;
        if (same_points(index, k, points)) return k.tag;
        unpack(index, k);
        // One frame, around the kept outline, for all three measures.
        const local_frame frame = frame_around(index.unpacked);
        if (!boxes_within(frame, index.unpacked, points, metres)) continue;
        if (corners_within(frame, index.unpacked, points, metres)) return k.tag;
        const double d = hausdorff_metres(frame, index.unpacked.data(), index.unpacked.size(), points.data(), points.size());
        if (d >= 0.0 && d <= metres) return k.tag;
    }
    return NO_OUTLINE;
}

void keep_outline(outline_index& index, const std::string& key, const std::vector<geo_point>& points, std::size_t tag) {
    if (points.empty()) return;  // never found: find_same_outline takes no empty outline
    if (index.blocks.empty() || index.blocks.back().size() + points.size() > index.blocks.back().capacity()) {
        index.blocks.emplace_back().reserve(std::max(OUTLINE_BLOCK_POINTS, points.size()));
    }
    std::vector<kept_offset>& block = index.blocks.back();
    const outline_index::kept k{points.front(), index.blocks.size() - 1, block.size(), points.size(), index.keys.size(), key.size(),
                                tag, NO_OUTLINE};
    const std::size_t end = block.size();
    block.resize(end + points.size());  // within the block's capacity: it does not move
    kept_offset* out = block.data() + end;
    const geo_point origin = points.front();
    for (const geo_point& point : points) *out++ = offset_of(origin, point);
    index.keys += key;
    index.points_held += points.size();
    const std::size_t at = index.outlines.size();
    index.outlines.push_back(k);
    if (2 * (index.hashes + 1) > index.slots.size()) grow_slots(index);
    const std::uint64_t hash = hash_of(key);
    outline_index::slot& s = index.slots[slot_of(index.slots, hash)];
    if (s.first == NO_OUTLINE) {
        s = {hash, at};
        ++index.hashes;
        return;
    }
    // At the end of the chain, so that the first kept is the first found.
    std::size_t last = s.first;
    while (index.outlines[last].next != NO_OUTLINE) last = index.outlines[last].next;
    index.outlines[last].next = at;
}
