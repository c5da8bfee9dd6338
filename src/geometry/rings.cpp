#include "geometry/rings.h"

#include <algorithm>
#include <cmath>

#include "geometry/constants.h"

namespace {

constexpr std::size_t LEAST_RING_POINTS = 4;  // three corners and the first again
// The cut leaves out a crossing that prints like the point beside it: that point then ends the
// piece, within a unit of the fifth decimal of the meridian.
constexpr double ON_MERIDIAN_DEG = HALF_TURN_DEG - 1e-5;

bool same(const geo_point& a, const geo_point& b) { return a.latitude == b.latitude && a.longitude == b.longitude; }

bool on_meridian(const geo_point& p) { return std::fabs(p.longitude) >= ON_MERIDIAN_DEG; }

// Distinct corners of a run, counting a run of equal points once and leaving out the closing
// repeat; points on the antimeridian, which a cut adds, are left out when `off_meridian`.
std::size_t distinct_corners(const geo_point* points, std::size_t count, bool off_meridian) {
    std::size_t corners = 0;
    const geo_point* first = nullptr;
    const geo_point* last = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const geo_point& p = points[i];
        if (off_meridian && on_meridian(p)) continue;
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
void make_counter_clockwise(outline_rings& rings, const outline_part& ring) {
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
    rings.parts.push_back({first, rings.points.size(), outline_shape::polygon});
    make_counter_clockwise(rings, rings.parts.back());
}

void add_run(outline_rings& rings, const geo_point* points, std::size_t count, outline_shape shape) {
    const std::size_t first = rings.points.size();
    rings.points.insert(rings.points.end(), points, points + count);
    rings.parts.push_back({first, rings.points.size(), shape});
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

// On one side of the antimeridian the area meets the meridian in stretches between its ends
// taken in order of latitude, the first with the second, the third with the fourth: each ring
// follows a chain, the meridian to its partner's end, that chain, and so on until it is back.
void close_along_meridian(outline_rings& rings, std::vector<chain>& chains, bool east) {
    std::vector<meridian_end> ends;
    const auto on_side = [east](const geo_point& p) { return on_meridian(p) && (p.longitude > 0.0) == east; };
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::vector<geo_point>& points = chains[c].points;
        if (!on_side(points.front()) || !on_side(points.back())) continue;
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

// One shape's pieces as polygons: the last piece joined to the first where the shape began, then
// each side closed along the meridian.
void cut_polygon(const finished_record& record, std::size_t first_piece, std::size_t end_piece, outline_rings& rings) {
    std::vector<chain> chains;
    for (std::size_t i = first_piece; i < end_piece; ++i) {
        const outline_piece& piece = record.pieces[i];
        chains.emplace_back();
        chains.back().points.assign(record.points.begin() + static_cast<std::ptrdiff_t>(piece.first),
                                    record.points.begin() + static_cast<std::ptrdiff_t>(piece.end));
    }
    if (chains.size() > 1 && same(chains.back().points.back(), chains.front().points.front())) {
        chain& last = chains.back();
        last.points.insert(last.points.end(), chains.front().points.begin() + 1, chains.front().points.end());
        chains.erase(chains.begin());
    }
    close_along_meridian(rings, chains, true);
    close_along_meridian(rings, chains, false);
    // A chain from one side to the other goes round a pole: it is closed over the pole nearer
    // its points, along both sides of the meridian.
    for (chain& c : chains) {
        if (c.used) continue;
        const geo_point front = c.points.front();
        const geo_point back = c.points.back();
        if (on_meridian(front) && on_meridian(back) && (front.longitude > 0.0) != (back.longitude > 0.0)) {
            double latitude_sum = 0.0;
            for (const geo_point& p : c.points) latitude_sum += p.latitude;
            const double pole = latitude_sum >= 0.0 ? QUARTER_TURN_DEG : -QUARTER_TURN_DEG;
            c.points.push_back({pole, back.longitude});
            c.points.push_back({pole, front.longitude});
        }
        add_ring(rings, c.points);
    }
}

// A closed shape that crosses nowhere.
void add_shape(const finished_record& record, outline_piece piece, outline_rings& rings) {
    const geo_point* points = record.points.data() + piece.first;
    const std::size_t count = piece.end - piece.first;
    const std::size_t corners = distinct_corners(points, count, false);
    if (corners <= 1) {
        add_run(rings, points, 1, outline_shape::point);
    } else if (corners == 2) {
        const geo_point* other = std::find_if(points, points + count, [&](const geo_point& p) { return !same(p, points[0]); });
        add_run(rings, points, 1, outline_shape::line);
        rings.points.push_back(*other);
        rings.parts.back().end = rings.points.size();
    } else {
        add_ring(rings, std::vector<geo_point>(points, points + count));
    }
}

// One shape cut at the antimeridian, of the pieces [first_piece, end_piece).
void add_cut_shape(const finished_record& record, std::size_t first_piece, std::size_t end_piece, outline_rings& rings) {
    const std::size_t from = record.pieces[first_piece].first;
    const std::size_t corners = distinct_corners(record.points.data() + from, record.pieces[end_piece - 1].end - from, true);
    const std::size_t parts_before = rings.parts.size();
    if (corners > 2) cut_polygon(record, first_piece, end_piece, rings);
    if (rings.parts.size() > parts_before) return;
    // A cable there and back across the meridian: the way out, from the first point to the
    // meridian and from the meridian to the second point. Anything else too thin for a ring is
    // drawn as the lines it is.
    if (end_piece - first_piece == 3) {
        const outline_piece& out = record.pieces[first_piece];
        const outline_piece& on = record.pieces[first_piece + 1];
        add_run(rings, record.points.data() + out.first, out.end - out.first, outline_shape::line);
        add_run(rings, record.points.data() + on.first, std::min<std::size_t>(2, on.end - on.first), outline_shape::line);
        return;
    }
    for (std::size_t i = first_piece; i < end_piece; ++i) {
        const outline_piece& piece = record.pieces[i];
        add_run(rings, record.points.data() + piece.first, piece.end - piece.first, outline_shape::line);
    }
}

// Two pieces cut from one shape meet on the meridian at the same latitude, one on each side.
bool continues(const finished_record& record, const outline_piece& before, const outline_piece& after) {
    const geo_point& end = record.points[before.end - 1];
    const geo_point& start = record.points[after.first];
    return on_meridian(end) && on_meridian(start) && end.latitude == start.latitude && (end.longitude > 0.0) != (start.longitude > 0.0);
}

}  // namespace

void make_rings(const finished_record& record, outline_rings& rings) {
    rings.points.clear();
    rings.parts.clear();
    rings.cut = false;
    if (record.points.empty()) return;
    for (std::size_t i = 0; i < piece_count(record);) {
        const outline_piece piece = piece_of(record, i);
        if (!piece.cut) {
            add_shape(record, piece, rings);
            ++i;
            continue;
        }
        rings.cut = true;
        std::size_t end = i + 1;
        while (end < record.pieces.size() && record.pieces[end].cut && continues(record, record.pieces[end - 1], record.pieces[end])) ++end;
        add_cut_shape(record, i, end, rings);
        i = end;
    }
}

bool all_parts_are(const outline_rings& rings, outline_shape shape) {
    return std::all_of(rings.parts.begin(), rings.parts.end(), [shape](const outline_part& part) { return part.shape == shape; });
}
