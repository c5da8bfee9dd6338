#include "geometry/rings.h"

#include <algorithm>
#include <cmath>

#include "geometry/constants.h"

namespace {

constexpr double HALF_TURN_DEG = FULL_TURN_DEG / 2;
constexpr std::size_t LEAST_RING_POINTS = 4;  // three corners and the first again

bool same(const geo_point& a, const geo_point& b) { return a.latitude == b.latitude && a.longitude == b.longitude; }

// Distinct corners, counting a run of equal points once and leaving out the closing repeat; points
// on the antimeridian, which a cut adds, are left out when `off_meridian`.
std::size_t distinct_corners(const std::vector<geo_point>& points, bool off_meridian) {
    std::size_t corners = 0;
    const geo_point* first = nullptr;
    const geo_point* last = nullptr;
    for (const geo_point& p : points) {
        if (off_meridian && std::fabs(p.longitude) == HALF_TURN_DEG) continue;
        if (last != nullptr && same(*last, p)) continue;
        if (first == nullptr) first = &p;
        last = &p;
        ++corners;
    }
    if (corners > 1 && same(*first, *last)) --corners;
    return corners;
}

// By the sign of the ring's area, as RFC 7946's validators tell the winding. GEOS's test answers
// by the turn at the northernmost point, which for the rings of real files that double back on
// themselves or touch themselves disagrees with the area's sign.
void make_counter_clockwise(outline_rings& rings, outline_piece ring) {
    const geo_point& origin = rings.points[ring.first];
    double twice_area = 0.0;
    for (std::size_t i = ring.first; i + 1 < ring.end; ++i) {
        const geo_point& a = rings.points[i];
        const geo_point& b = rings.points[i + 1];
        twice_area += (a.longitude - origin.longitude) * (b.latitude - origin.latitude) -
                      (b.longitude - origin.longitude) * (a.latitude - origin.latitude);
    }
    if (twice_area < 0.0) {
        std::reverse(rings.points.begin() + static_cast<std::ptrdiff_t>(ring.first), rings.points.begin() + static_cast<std::ptrdiff_t>(ring.end));
    }
}

// Closes the ring, when it has corners enough, and turns it counter-clockwise.
void add_ring(outline_rings& rings, const std::vector<geo_point>& ring) {
    if (ring.empty()) return;
    const std::size_t first = rings.points.size();
    rings.points.insert(rings.points.end(), ring.begin(), ring.end());
    if (!same(rings.points.back(), ring.front())) rings.points.push_back(ring.front());
    if (rings.points.size() - first < LEAST_RING_POINTS) {
        rings.points.resize(first);
        return;
    }
    rings.parts.push_back({first, rings.points.size()});
    make_counter_clockwise(rings, rings.parts.back());
}

struct chain {
    std::vector<geo_point> points;
    std::size_t start_end = 0;  // where its two ends stand among the ends on the meridian
    std::size_t end_end = 0;
    bool used = false;
};

struct meridian_end {
    double latitude = 0.0;
    std::size_t chain = 0;
    bool at_start = false;
};

// The map's pieces, the last joined to the first where the outline began.
std::vector<chain> chains_of(const finished_record& record) {
    std::vector<chain> chains;
    for (const outline_piece& piece : record.pieces) {
        chains.emplace_back();
        chains.back().points.assign(record.points.begin() + static_cast<std::ptrdiff_t>(piece.first),
                                    record.points.begin() + static_cast<std::ptrdiff_t>(piece.end));
    }
    if (chains.size() > 1 && same(chains.back().points.back(), chains.front().points.front())) {
        chain& last = chains.back();
        last.points.insert(last.points.end(), chains.front().points.begin() + 1, chains.front().points.end());
        chains.erase(chains.begin());
    }
    return chains;
}

// On one side of the antimeridian the area meets the meridian in stretches between its ends
// taken in order of latitude, the first with the second, the third with the fourth: each ring
// follows a chain, the meridian to its partner's end, that chain, and so on until it is back.
void close_along_meridian(outline_rings& rings, std::vector<chain>& chains, double meridian) {
    std::vector<meridian_end> ends;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::vector<geo_point>& points = chains[c].points;
        if (points.front().longitude != meridian || points.back().longitude != meridian) continue;
        ends.push_back({points.front().latitude, c, true});
        ends.push_back({points.back().latitude, c, false});
    }
    std::stable_sort(ends.begin(), ends.end(), [](const meridian_end& a, const meridian_end& b) { return a.latitude < b.latitude; });
    for (std::size_t i = 0; i < ends.size(); ++i) (ends[i].at_start ? chains[ends[i].chain].start_end : chains[ends[i].chain].end_end) = i;
    std::vector<geo_point> ring;
    for (const meridian_end& start : ends) {
        chain& first = chains[start.chain];
        if (first.used) continue;
        first.used = true;
        ring = first.points;
        std::size_t at = first.end_end;
        while (true) {
            const meridian_end& next = ends[at ^ 1];  // its partner along the meridian
            if (next.chain == start.chain && next.at_start) break;
            chain& following = chains[next.chain];
            if (following.used) break;
            following.used = true;
            if (next.at_start) {
                ring.insert(ring.end(), following.points.begin(), following.points.end());
                at = following.end_end;
            } else {
                ring.insert(ring.end(), following.points.rbegin(), following.points.rend());
                at = following.start_end;
            }
        }
        add_ring(rings, ring);
    }
}

void cut_polygon(const finished_record& record, outline_rings& rings) {
    std::vector<chain> chains = chains_of(record);
    close_along_meridian(rings, chains, HALF_TURN_DEG);
    close_along_meridian(rings, chains, -HALF_TURN_DEG);
    // A chain from one side to the other goes round a pole: it is closed over the pole nearer
    // its points, along both sides of the meridian.
    for (chain& c : chains) {
        if (c.used) continue;
        const geo_point front = c.points.front();
        const geo_point back = c.points.back();
        if (std::fabs(front.longitude) == HALF_TURN_DEG && std::fabs(back.longitude) == HALF_TURN_DEG && front.longitude != back.longitude) {
            double latitude_sum = 0.0;
            for (const geo_point& p : c.points) latitude_sum += p.latitude;
            const double pole = latitude_sum >= 0.0 ? QUARTER_TURN_DEG : -QUARTER_TURN_DEG;
            c.points.push_back({pole, back.longitude});
            c.points.push_back({pole, front.longitude});
        }
        add_ring(rings, c.points);
    }
}

void add_line(outline_rings& rings, const std::vector<geo_point>& points, outline_piece piece, std::size_t count) {
    const std::size_t first = rings.points.size();
    rings.points.insert(rings.points.end(), points.begin() + static_cast<std::ptrdiff_t>(piece.first),
                        points.begin() + static_cast<std::ptrdiff_t>(piece.first + std::min(count, piece.end - piece.first)));
    rings.parts.push_back({first, rings.points.size()});
}

void make_line(const finished_record& record, outline_rings& rings) {
    rings.shape = outline_shape::line;
    const std::vector<geo_point>& points = record.points;
    if (!rings.cut) {
        rings.points.push_back(points.front());
        for (const geo_point& p : points) {
            if (!same(p, points.front())) {
                rings.points.push_back(p);
                break;
            }
        }
        rings.parts.push_back({0, rings.points.size()});
        return;
    }
    // There and back across the meridian: the way out, from the first point to the meridian and
    // from the meridian to the second point.
    if (record.pieces.size() == 3) {
        add_line(rings, points, record.pieces[0], record.pieces[0].end - record.pieces[0].first);
        add_line(rings, points, record.pieces[1], 2);
        return;
    }
    for (const outline_piece& piece : record.pieces) add_line(rings, points, piece, piece.end - piece.first);
}

}  // namespace

void make_rings(const finished_record& record, outline_rings& rings) {
    rings.points.clear();
    rings.parts.clear();
    rings.cut = !record.pieces.empty();
    rings.shape = outline_shape::polygon;
    if (record.points.empty()) return;
    if (record.single_point) {
        rings.shape = outline_shape::point;
        rings.points.push_back(record.points.front());
        rings.parts.push_back({0, 1});
        return;
    }
    if (distinct_corners(record.points, rings.cut) <= 2) {
        make_line(record, rings);
        return;
    }
    if (rings.cut) {
        cut_polygon(record, rings);
    } else {
        add_ring(rings, record.points);
    }
    // Corners too few for a ring: the outline is drawn as the lines it is.
    if (rings.parts.empty()) {
        rings.shape = outline_shape::line;
        for (std::size_t i = 0; i < piece_count(record); ++i) {
            const outline_piece piece = piece_of(record, i);
            add_line(rings, record.points, piece, piece.end - piece.first);
        }
    }
}
