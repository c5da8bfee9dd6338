// The one record of working data a conversion shares: run settings and the airspace under assembly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct map_output;

// Angular steps in a full turn for circles and arcs: 3.6 degrees each.
constexpr std::int32_t STEPS_PER_TURN = 100;

// Decimal degrees, latitude first; north and east positive.
struct geo_point {
    double latitude = 0.0;
    double longitude = 0.0;
};

struct conversion_state {
    // Run-wide settings.
    std::string label_template = "c l - n";
    std::int32_t steps_per_turn = STEPS_PER_TURN;

    // Where finished records go.
    map_output* output = nullptr;

    // The record under assembly. Texts are bytes copied from one input line.
    std::string name;
    std::string lower_limit;
    std::string upper_limit;
    std::string pending_class;
    std::string current_class;
    std::string pending_comment;
    std::string current_comment;
    bool record_open = false;
    bool comment_shift_due = false;
    bool class_shift_due = false;
    std::int32_t direction = 0;  // -1 clockwise, +1 counter-clockwise
    geo_point centre;
    geo_point arc_start;
    geo_point arc_end;
    double radius_m = 0.0;
    std::vector<geo_point> point_list;  // the outline in input order; grows as needed
};

inline std::size_t point_count(const conversion_state& state) { return state.point_list.size(); }
