#include "common/outline.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/fixed_format.h"

namespace {

constexpr double HALF_TURN_DEG = 180.0;
constexpr double FULL_TURN_DEG = 360.0;
// The high 32 bits of 90.0 (its low ones are zero), and the sign among them.
constexpr std::uint32_t NINETY_HIGH_BITS = 0x40568000;
constexpr std::uint32_t SIGN_BIT_32 = 0x80000000;
static_assert(std::bit_cast<std::uint64_t>(90.0) == std::uint64_t{NINETY_HIGH_BITS} << 32);

// Two values that print alike at five decimals lie at most this far apart.
constexpr double FIXED5_UNIT = 1e-5;

bool crosses(const geo_point& p, const geo_point& q) { return std::fabs(q.longitude - p.longitude) > HALF_TURN_DEG; }

bool on_antimeridian(const geo_point& p) { return std::fabs(p.longitude) == HALF_TURN_DEG; }

// Pieces are gathered in `points` from `first` on; one of a single point is dropped again.
void end_piece(std::vector<geo_point>& points, std::vector<outline_piece>& pieces, std::size_t& first) {
    if (points.size() - first >= 2) {
        pieces.push_back({first, points.size()});
    } else {
        points.resize(first);
    }
    first = points.size();
}

bool prints_alike(double a, double b) {
    if (a == b) return true;
    if (std::fabs(a - b) > FIXED5_UNIT) return false;
    char text_a[FIXED5_MAX_CHARS];
    char text_b[FIXED5_MAX_CHARS];
    const char* end_a = format_fixed5(text_a, a);
    const char* end_b = format_fixed5(text_b, b);
    return end_a - text_a == end_b - text_b && std::memcmp(text_a, text_b, static_cast<std::size_t>(end_a - text_a)) == 0;
}

}  // namespace

void cut_at_antimeridian(finished_record& record) {
    record.pieces.clear();
    const std::vector<geo_point>& points = record.points;
    // Two points can lie more than 180 degrees apart only when one of them lies 90 or more from
    // the prime meridian. Most outlines have none such: the high half of each longitude's bits
    // tells, in one pass without a branch.
    std::uint32_t far = 0;
    for (const geo_point& p : points) {
        const auto high = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(p.longitude) >> 32);
        far |= static_cast<std::uint32_t>((high & ~SIGN_BIT_32) >= NINETY_HIGH_BITS);
    }
    if (far == 0) return;
    std::size_t i = 1;
    while (i < points.size() && !crosses(points[i - 1], points[i])) ++i;
    if (i >= points.size()) return;

    std::vector<geo_point> cut(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(i));
    std::size_t first = 0;
    for (; i < points.size(); ++i) {
        const geo_point p = points[i - 1];
        const geo_point q = points[i];
        if (!crosses(p, q)) {
            cut.push_back(q);
            continue;
        }
        const double meridian = p.longitude > 0.0 ? HALF_TURN_DEG : -HALF_TURN_DEG;
        if (on_antimeridian(p)) {
            // p is its own crossing; when q lies on the meridian too, it starts the next piece.
            end_piece(cut, record.pieces, first);
            if (!on_antimeridian(q)) cut.push_back({p.latitude, -meridian});
        } else if (on_antimeridian(q)) {
            cut.push_back({q.latitude, meridian});
            end_piece(cut, record.pieces, first);
        } else {
            const double q_longitude = q.longitude < p.longitude ? q.longitude + FULL_TURN_DEG : q.longitude - FULL_TURN_DEG;
            const double t = (meridian - p.longitude) / (q_longitude - p.longitude);
            const double latitude = p.latitude + t * (q.latitude - p.latitude);
            cut.push_back({latitude, meridian});
            end_piece(cut, record.pieces, first);
            cut.push_back({latitude, -meridian});
        }
        cut.push_back(q);
    }
    end_piece(cut, record.pieces, first);
    // An outline that lies on the antimeridian alone leaves no piece of two points: it stays whole.
    if (record.pieces.empty()) return;
    record.points.swap(cut);
    // The checks read the outline whole, with the line of each point.
    if (!record.point_lines.empty()) record.uncut_points.swap(cut);
}

bool is_single_point(const std::vector<geo_point>& points) {
    if (points.empty()) return false;
    const geo_point& first = points.front();
    for (const geo_point& p : points) {
        if (!prints_alike(p.latitude, first.latitude) || !prints_alike(p.longitude, first.longitude)) return false;
    }
    return true;
}
