#include "common/outline.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/angles.h"
#include "common/fixed_format.h"

namespace {

// The high 32 bits of 90.0 (its low ones are zero), and the sign among them.
constexpr std::uint32_t NINETY_HIGH_BITS = 0x40568000;
constexpr std::uint32_t SIGN_BIT_32 = 0x80000000;
static_assert(std::bit_cast<std::uint64_t>(90.0) == std::uint64_t{NINETY_HIGH_BITS} << 32);

// Two values that print alike at five decimals lie at most this far apart.
constexpr double FIXED5_UNIT = 1e-5;

bool crosses(const geo_point& p, const geo_point& q) { return std::fabs(q.longitude - p.longitude) > HALF_TURN_DEG; }

bool on_antimeridian(const geo_point& p) { return std::fabs(p.longitude) == HALF_TURN_DEG; }

bool prints_alike(double a, double b) {
    if (a == b) return true;
    if (std::fabs(a - b) > FIXED5_UNIT) return false;
    char text_a[FIXED5_MAX_CHARS];
    char text_b[FIXED5_MAX_CHARS];
    const char* end_a = format_fixed5(text_a, a);
    const char* end_b = format_fixed5(text_b, b);
    return end_a - text_a == end_b - text_b && std::memcmp(text_a, text_b, static_cast<std::size_t>(end_a - text_a)) == 0;
}

// Two points can lie more than 180 degrees apart, or one on the antimeridian, only when one of
// them lies 90 or more from the prime meridian. Most outlines have none such: the high half of
// each longitude's bits tells, in one pass without a branch.
bool reaches_far(const geo_point* points, std::size_t count) {
    std::uint32_t far = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto high = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(points[i].longitude) >> 32);
        far |= static_cast<std::uint32_t>((high & ~SIGN_BIT_32) >= NINETY_HIGH_BITS);
    }
    return far != 0;
}

// A point that the cut adds beside one that prints alike would only double it.
bool writes_alike(const geo_point& p, const geo_point& q) {
    return prints_alike(p.latitude, q.latitude) && prints_alike(p.longitude, q.longitude);
}

void add_crossing(std::vector<geo_point>& cut, std::size_t first, const geo_point& crossing) {
    if (cut.size() > first && writes_alike(cut.back(), crossing)) return;
    cut.push_back(crossing);
}

// Cuts the closed shape of `count` points into pieces, appended to `cut` and `pieces`; false, with
// `cut` as it was, when it crosses nowhere or leaves no piece of two points.
bool cut_shape(const geo_point* points, std::size_t count, std::vector<geo_point>& cut, std::vector<outline_piece>& pieces) {
    std::size_t i = 1;
    while (i < count && !crosses(points[i - 1], points[i])) ++i;
    if (i >= count) return false;
    const std::size_t cut_before = cut.size();
    const std::size_t pieces_before = pieces.size();
    cut.insert(cut.end(), points, points + i);
    std::size_t first = cut_before;
    const auto end_piece = [&] {
        if (cut.size() - first >= 2) {
            pieces.push_back({first, cut.size(), true});
        } else {
            cut.resize(first);
        }
        first = cut.size();
    };
    for (; i < count; ++i) {
        const geo_point p = points[i - 1];
        const geo_point q = points[i];
        if (!crosses(p, q)) {
            cut.push_back(q);
            continue;
        }
        const double meridian = p.longitude > 0.0 ? HALF_TURN_DEG : -HALF_TURN_DEG;
        if (on_antimeridian(p)) {
            // p is its own crossing; when q lies on the meridian too, it starts the next piece.
            end_piece();
            if (!on_antimeridian(q) && !writes_alike({p.latitude, -meridian}, q)) cut.push_back({p.latitude, -meridian});
        } else if (on_antimeridian(q)) {
            add_crossing(cut, first, {q.latitude, meridian});
            end_piece();
        } else {
            const double q_longitude = q.longitude < p.longitude ? q.longitude + FULL_TURN_DEG : q.longitude - FULL_TURN_DEG;
            const double t = (meridian - p.longitude) / (q_longitude - p.longitude);
            const double latitude = p.latitude + t * (q.latitude - p.latitude);
            add_crossing(cut, first, {latitude, meridian});
            end_piece();
            if (!writes_alike({latitude, -meridian}, q)) cut.push_back({latitude, -meridian});
        }
        cut.push_back(q);
    }
    end_piece();
    // A shape that lies on the antimeridian alone leaves no piece of two points: it stays whole.
    if (pieces.size() == pieces_before) {
        cut.resize(cut_before);
        return false;
    }
    return true;
}

double side_of(const geo_point& p) { return p.longitude < 0.0 ? -HALF_TURN_DEG : HALF_TURN_DEG; }

// Gives every point of the shape that lies on the antimeridian the sign of the nearest point
// before it, round the shape, that does not: the same place, on the side the outline is on.
void place_on_sides(geo_point* points, std::size_t count) {
    std::size_t last_off = count;
    for (std::size_t i = count; i-- > 0;) {
        if (!on_antimeridian(points[i])) {
            last_off = i;
            break;
        }
    }
    double side = last_off == count ? side_of(points[0]) : side_of(points[last_off]);
    for (std::size_t i = 0; i < count; ++i) {
        if (on_antimeridian(points[i])) {
            points[i].longitude = side;
        } else {
            side = side_of(points[i]);
        }
    }
}

// One shape, closed, onto the end of the record's points.
void add_shape(finished_record& record, const geo_point* points, std::size_t count, std::vector<geo_point>& scratch) {
    scratch.assign(points, points + count);
    const bool far = reaches_far(scratch.data(), scratch.size());
    if (far) place_on_sides(scratch.data(), scratch.size());
    scratch.push_back(scratch.front());
    if (is_single_point(scratch)) record.single_point = true;
    if (far && cut_shape(scratch.data(), scratch.size(), record.points, record.pieces)) return;
    const std::size_t first = record.points.size();
    record.points.insert(record.points.end(), scratch.begin(), scratch.end());
    record.pieces.push_back({first, record.points.size(), false});
}

void cut_whole(finished_record& record) {
    std::vector<geo_point> cut;
    if (cut_shape(record.points.data(), record.points.size(), cut, record.pieces)) record.points.swap(cut);
}

}  // namespace

void cut_at_antimeridian(finished_record& record) {
    record.pieces.clear();
    if (reaches_far(record.points.data(), record.points.size())) cut_whole(record);
}

void finish_outline(finished_record& record, std::vector<geo_point>& points, const std::vector<std::size_t>& shape_starts) {
    record.points.clear();
    record.pieces.clear();
    record.single_point = false;
    record.several_shapes = !shape_starts.empty();
    if (shape_starts.empty()) {
        // One shape, the common case: closed in place.
        const bool far = reaches_far(points.data(), points.size());
        if (far) place_on_sides(points.data(), points.size());
        const geo_point first = points.front();
        points.push_back(first);
        std::swap(record.points, points);
        record.single_point = is_single_point(record.points);
        if (far) cut_whole(record);
        return;
    }
    std::vector<geo_point> scratch;
    std::size_t first = 0;
    for (const std::size_t next : shape_starts) {
        add_shape(record, points.data() + first, next - first, scratch);
        first = next;
    }
    add_shape(record, points.data() + first, points.size() - first, scratch);
}

bool is_single_point(const std::vector<geo_point>& points) {
    if (points.empty()) return false;
    const geo_point& first = points.front();
    for (const geo_point& p : points) {
        if (!writes_alike(p, first)) return false;
    }
    return true;
}
