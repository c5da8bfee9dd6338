#include "geometry/shapes.h"

#include <cmath>
#include <vector>

#include "geometry/constants.h"
#include "geometry/geodesic.h"

namespace {

// Metres per degree of longitude at the centre's latitude.
double metres_per_deg_lon(const geo_point& centre) {
    return std::cos(centre.latitude * DEG_TO_RAD) * EARTH_RADIUS_M * METRE_DEG;
}

// A longitude, or a difference of two, brought into -180..180 by a full turn: so shapes near the
// antimeridian are measured and drawn across it rather than around the globe.
double wrapped(double longitude) {
    if (longitude > HALF_TURN_DEG) return longitude - FULL_TURN_DEG;
    if (longitude < -HALF_TURN_DEG) return longitude + FULL_TURN_DEG;
    return longitude;
}

geo_point point_at(const geo_point& centre, double lon_scale, double sine, double cosine, double radius) {
    return {sine * radius * DEG_LAT_PER_METRE + centre.latitude, cosine * radius / lon_scale + centre.longitude};
}

// Whether a point at `radius` from the centre may lie beyond the antimeridian: only then are the
// shape's longitudes brought back, so that shapes far from it take no time for it. The margin
// covers the rounding of the longitudes.
constexpr double WRAP_MARGIN_DEG = 1.0;

bool may_cross_antimeridian(const geo_point& centre, double lon_scale, double radius) {
    return !(std::fabs(centre.longitude) + radius / lon_scale < HALF_TURN_DEG - WRAP_MARGIN_DEG);
}

geo_point point_at(const geo_point& centre, double lon_scale, double angle_deg, double radius) {
    return point_at(centre, lon_scale, std::sin(angle_deg * DEG_TO_RAD), std::cos(angle_deg * DEG_TO_RAD), radius);
}

// Every circle passes through the same angles, so their sines and cosines are computed once.
struct circle_angles {
    std::int32_t steps = -1;
    std::vector<double> sines;
    std::vector<double> cosines;
};

const circle_angles& angles_for(std::int32_t steps) {
    static circle_angles angles;
    if (angles.steps != steps) {
        angles.steps = steps;
        angles.sines.clear();
        angles.cosines.clear();
        // The step count passes through single precision; the arithmetic after it is double.
        const double s = static_cast<float>(steps);
        for (std::int32_t i = 0; i <= steps; ++i) {
            const double angle = i == steps ? FULL_TURN_DEG : (i / s) * FULL_TURN_DEG;
            angles.sines.push_back(std::sin(angle * DEG_TO_RAD));
            angles.cosines.push_back(std::cos(angle * DEG_TO_RAD));
        }
    }
    return angles;
}

double clamp_offset(double v) { return (-ARC_OFFSET_CLAMP_M < v && v < ARC_OFFSET_CLAMP_M) ? ARC_OFFSET_CLAMP_M : v; }

// Where a point lies from the centre: its distance, and its direction in degrees from due east,
// counter-clockwise, within -180..180.
struct polar_position {
    double distance_m = 0.0;
    double angle_deg = 0.0;
};

polar_position flat_polar(const geo_point& centre, double lon_scale, const geo_point& point) {
    const double dx = clamp_offset(wrapped(point.longitude - centre.longitude) * lon_scale);
    const double dy = clamp_offset((point.latitude - centre.latitude) * METRES_PER_DEG_LAT);
    return {std::sqrt(dy * dy + dx * dx), std::atan2(dy, dx) * RAD_TO_DEG};
}

polar_position polar(const conversion_state& state, double lon_scale, const geo_point& point) {
    if (!state.geodesic) return flat_polar(state.centre, lon_scale, point);
    polar_position position;
    position.distance_m = geodesic_polar(state.centre, point, position.angle_deg);
    return position;
}

geo_point point_of(const conversion_state& state, double lon_scale, double angle_deg, double radius) {
    if (state.geodesic) return geodesic_point(state.centre, angle_deg, radius);
    geo_point point = point_at(state.centre, lon_scale, angle_deg, radius);
    if (may_cross_antimeridian(state.centre, lon_scale, radius)) point.longitude = wrapped(point.longitude);
    return point;
}

}  // namespace

void add_circle(conversion_state& state) {
    const double lon_scale = metres_per_deg_lon(state.centre);
    if (state.steps_per_turn < 0) return;
    if (state.geodesic) {
        // The same angles as the flat circle's.
        const double s = static_cast<float>(state.steps_per_turn);
        for (std::int32_t i = 0; i <= state.steps_per_turn; ++i) {
            const double angle = i == state.steps_per_turn ? FULL_TURN_DEG : (i / s) * FULL_TURN_DEG;
            state.point_list.push_back(geodesic_point(state.centre, angle, state.radius_m));
        }
        return;
    }
    const circle_angles& angles = angles_for(state.steps_per_turn);
    const bool may_wrap = may_cross_antimeridian(state.centre, lon_scale, state.radius_m);
    for (std::size_t i = 0; i < angles.sines.size(); ++i) {
        geo_point point = point_at(state.centre, lon_scale, angles.sines[i], angles.cosines[i], state.radius_m);
        if (may_wrap) point.longitude = wrapped(point.longitude);
        state.point_list.push_back(point);
    }
}

void add_arc(conversion_state& state) {
    const geo_point& centre = state.centre;
    const double lon_scale = metres_per_deg_lon(centre);
    const polar_position start = polar(state, lon_scale, state.arc_start);
    const polar_position end = polar(state, lon_scale, state.arc_end);
    state.radius_m = start.distance_m;
    state.arc_end_distance_m = end.distance_m;

    double a1 = start.angle_deg;
    double a2 = end.angle_deg;
    double sweep = 0.0;
    if (state.direction == 1) {
        if (a1 > a2) a2 = a2 + FULL_TURN_DEG;
        sweep = a2 - a1;
    } else {
        if (a1 < a2) a1 = a1 + FULL_TURN_DEG;
        sweep = a1 - a2;
    }
    // Finite offsets give angles within -180..180 and a sweep within 0..360, so the count is at
    // most steps_per_turn; it is truncated, not rounded.
    const auto steps = static_cast<std::int32_t>((state.steps_per_turn * sweep) * ONE_OVER_FULL_TURN);

    const double s = static_cast<float>(state.steps_per_turn);
    state.point_list.push_back(state.arc_start);
    const bool may_wrap = may_cross_antimeridian(centre, lon_scale, state.radius_m);
    for (std::int32_t i = 1; i <= steps; ++i) {
        const double angle = ((i * state.direction) / s * FULL_TURN_DEG) + a1;
        if (state.geodesic) {
            state.point_list.push_back(geodesic_point(centre, angle, state.radius_m));
            continue;
        }
        geo_point point = point_at(centre, lon_scale, angle, state.radius_m);
        if (may_wrap) point.longitude = wrapped(point.longitude);
        state.point_list.push_back(point);
    }
    state.point_list.push_back(state.arc_end);
}

void add_bearing_arc(conversion_state& state, double radius_m, double start_bearing_deg, double end_bearing_deg) {
    const double lon_scale = metres_per_deg_lon(state.centre);
    // Bearings run clockwise from north; the shapes' angles counter-clockwise from east.
    state.arc_start = point_of(state, lon_scale, QUARTER_TURN_DEG - start_bearing_deg, radius_m);
    state.arc_end = point_of(state, lon_scale, QUARTER_TURN_DEG - end_bearing_deg, radius_m);
    add_arc(state);
}
