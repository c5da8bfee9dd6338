#include "openair/line_interpreter.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "geometry/constants.h"
#include "geometry/shapes.h"
#include "openair/coordinate_parser.h"

namespace {

// Values stand at fixed positions: after a two-letter keyword and its blank, at position 3.
constexpr std::size_t VALUE_POSITION = 3;
// V lines: "V D=+" and "V X=...": the sub-key at 2, its value at 4.
constexpr std::size_t V_SUBKEY_POSITION = 2;
constexpr std::size_t V_VALUE_POSITION = 4;
// Comment lines: "*## " before the text, and six characters dropped at the end of the line.
constexpr std::size_t COMMENT_POSITION = 4;
constexpr std::size_t COMMENT_WINDOW_END_CUT = 3;
constexpr std::size_t COMMENT_TEXT_END_CUT = 3;

std::string_view tail(std::string_view line, std::size_t position) {
    return position < line.size() ? line.substr(position) : std::string_view{};
}

// Latitudes beyond the poles and longitudes beyond the antimeridian are no place on earth; map
// compilers reject them or hang on them. Infinities and NaN fail these comparisons too.
constexpr double MAX_LATITUDE = 90.0;
constexpr double MAX_LONGITUDE = 180.0;

bool on_globe(const geo_point& point) {
    return std::fabs(point.latitude) <= MAX_LATITUDE && std::fabs(point.longitude) <= MAX_LONGITUDE;
}

bool all_on_globe_from(const conversion_state& state, std::size_t first) {
    for (std::size_t i = first; i < state.point_list.size(); ++i) {
        if (!on_globe(state.point_list[i])) return false;
    }
    return true;
}

line_outcome apply_comment(conversion_state& state, std::string_view line) {
    if (state.comment_shift_due) {
        state.comment_shift_due = false;
        std::swap(state.current_comment, state.pending_comment);
    }
    state.pending_comment.assign(comment_text(line));
    return {};
}

line_outcome apply_class(conversion_state& state, std::string_view line) {
    if (state.class_shift_due) {
        state.class_shift_due = false;
        std::swap(state.current_class, state.pending_class);
    }
    state.pending_class.assign(tail(line, VALUE_POSITION));
    return {};
}

void start_record(conversion_state& state) {
    state.comment_shift_due = true;
    state.class_shift_due = true;
    state.point_list.clear();
    state.direction = -1;
    state.record_open = true;
    state.name.clear();
    state.lower_limit.clear();
    state.upper_limit.clear();
}

line_outcome apply_name(conversion_state& state, std::string_view line) {
    line_outcome outcome;
    if (state.record_open) outcome.ended = finish_record(state) ? record_end::finished : record_end::empty;
    start_record(state);
    state.name.assign(tail(line, VALUE_POSITION));
    return outcome;
}

line_outcome apply_lower_limit(conversion_state& state, std::string_view line) {
    state.lower_limit.assign(tail(line, VALUE_POSITION));
    return {};
}

line_outcome apply_upper_limit(conversion_state& state, std::string_view line) {
    state.upper_limit.assign(tail(line, VALUE_POSITION));
    return {};
}

line_outcome apply_point(conversion_state& state, std::string_view line) {
    const geo_point point = parse_coordinate(tail(line, VALUE_POSITION));
    if (on_globe(point)) state.point_list.push_back(point);
    return {};
}

line_outcome apply_variable(conversion_state& state, std::string_view line) {
    switch (line[V_SUBKEY_POSITION]) {
        case 'D': case 'd':
            // "V D=+" is clockwise.
            state.direction = line[V_VALUE_POSITION] == '+' ? -1 : 1;
            break;
        case 'X': case 'x': {
            const geo_point centre = parse_coordinate(tail(line, V_VALUE_POSITION));
            if (on_globe(centre)) state.centre = centre;
            break;
        }
        default:
            break;
    }
    return {};
}

// A shape whose points are not all on the globe is taken back whole: no infinity, and no
// latitude beyond a pole, reaches the map.
line_outcome apply_circle(conversion_state& state, std::string_view line) {
    const double radius = read_number(tail(line, VALUE_POSITION)) * METRES_PER_NAUTICAL_MILE;
    if (!std::isfinite(radius)) return {};
    const double previous_radius = state.radius_m;
    const std::size_t first = state.point_list.size();
    state.radius_m = radius;
    add_circle(state);
    if (!all_on_globe_from(state, first)) {
        state.point_list.resize(first);
        state.radius_m = previous_radius;
    }
    return {};
}

line_outcome apply_arc(conversion_state& state, std::string_view line) {
    const std::string_view value = tail(line, VALUE_POSITION);
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) return {};  // no end point
    const geo_point start = parse_coordinate(value.substr(0, comma));
    const geo_point end = parse_coordinate(value.substr(comma + 1));
    if (!on_globe(start) || !on_globe(end)) return {};

    const geo_point previous_start = state.arc_start;
    const geo_point previous_end = state.arc_end;
    const double previous_radius = state.radius_m;
    const std::size_t first = state.point_list.size();
    state.arc_start = start;
    state.arc_end = end;
    add_arc(state);
    if (!all_on_globe_from(state, first) || !std::isfinite(state.radius_m)) {
        state.point_list.resize(first);
        state.arc_start = previous_start;
        state.arc_end = previous_end;
        state.radius_m = previous_radius;
    }
    return {};
}

using line_handler = line_outcome (*)(conversion_state&, std::string_view);

struct keyword_entry {
    std::string_view keyword;
    std::size_t shortest_line;
    line_handler apply;
};

// Matched whole and case-sensitively, in this order.
constexpr keyword_entry KEYWORDS[] = {
    {"*##", 6, apply_comment},      {"AC", 4, apply_class},        {"AN", 0, apply_name},
    {"AL", 4, apply_lower_limit},   {"AH", 4, apply_upper_limit},  {"DP", 4, apply_point},
    {"V", 5, apply_variable},       {"DC", 4, apply_circle},       {"DB", 4, apply_arc},
};

}  // namespace

std::string_view comment_text(std::string_view line) {
    // The window from position 4 that leaves out the last three characters...
    if (line.size() < COMMENT_POSITION + COMMENT_WINDOW_END_CUT) return {};
    std::string_view window = line.substr(COMMENT_POSITION, line.size() - COMMENT_POSITION - COMMENT_WINDOW_END_CUT);
    // ...without its leading blanks and its own last three characters.
    const std::size_t blanks = window.find_first_not_of(' ');
    window.remove_prefix(blanks == std::string_view::npos ? window.size() : blanks);
    if (window.size() <= COMMENT_TEXT_END_CUT) return {};
    return window.substr(0, window.size() - COMMENT_TEXT_END_CUT);
}

line_outcome interpret_line(conversion_state& state, std::string_view line) {
    const std::string_view keyword = line.substr(0, line.find_first_of(" \t"));
    for (const keyword_entry& entry : KEYWORDS) {
        if (keyword == entry.keyword) {
            if (line.size() >= entry.shortest_line) return entry.apply(state, line);
            return {};
        }
    }
    return {};
}
