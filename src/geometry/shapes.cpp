#include "geometry/shapes.h"

#include <cmath>
#include <vector>

#include "geometry/constants.h"

namespace {

// Metres per degree of longitude at the centre's latitude.
double metres_per_deg_lon(const geo_point& centre) {
    return std::cos(centre.latitude * DEG_TO_RAD) * EARTH_RADIUS_M * METRE_DEG;
}

geo_point point_at(const geo_point& centre, double lon_scale, double sine, double cosine, double radius) {
    return {sine * radius * DEG_LAT_PER_METRE + centre.latitude, cosine * radius / lon_scale + centre.longitude};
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

}  // namespace

void add_circle(conversion_state& state) {
    const double lon_scale = metres_per_deg_lon(state.centre);
    if (state.steps_per_turn < 0) return;
    const circle_angles& angles = angles_for(state.steps_per_turn);
    for (std::size_t i = 0; i < angles.sines.size(); ++i) {
        state.point_list.push_back(point_at(state.centre, lon_scale, angles.sines[i], angles.cosines[i], state.radius_m));
    }
}

void add_arc(conversion_state& state) {
    const geo_point& centre = state.centre;
    const double lon_scale = metres_per_deg_lon(centre);
    const double dx1 = clamp_offset((state.arc_start.longitude - centre.longitude) * lon_scale);
    const double dy1 = clamp_offset((state.arc_start.latitude - centre.latitude) * METRES_PER_DEG_LAT);
    const double dx2 = clamp_offset((state.arc_end.longitude - centre.longitude) * lon_scale);
    const double dy2 = clamp_offset((state.arc_end.latitude - centre.latitude) * METRES_PER_DEG_LAT);
    state.radius_m = std::sqrt(dy1 * dy1 + dx1 * dx1);

    double a1 = std::atan2(dy1, dx1) * RAD_TO_DEG;
    double a2 = std::atan2(dy2, dx2) * RAD_TO_DEG;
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
    for (std::int32_t i = 1; i <= steps; ++i) {
        const double angle = ((i * state.direction) / s * FULL_TURN_DEG) + a1;
        state.point_list.push_back(point_at(centre, lon_scale, angle, state.radius_m));
    }
    state.point_list.push_back(state.arc_end);
}

void add_bearing_arc(conversion_state& state, double radius_m, double start_bearing_deg, double end_bearing_deg) {
    const double lon_scale = metres_per_deg_lon(state.centre);
    // Bearings run clockwise from north; the shapes' angles counter-clockwise from east.
    state.arc_start = point_at(state.centre, lon_scale, QUARTER_TURN_DEG - start_bearing_deg, radius_m);
    state.arc_end = point_at(state.centre, lon_scale, QUARTER_TURN_DEG - end_bearing_deg, radius_m);
    add_arc(state);
}
