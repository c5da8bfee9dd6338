// The record every room shares: run settings, the airspace under assembly and the finished one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Angular steps in a full turn for circles and arcs: 3.6 degrees each.
constexpr std::int32_t STEPS_PER_TURN = 100;

// The label template when the command line gives none.
constexpr std::string_view DEFAULT_LABEL_TEMPLATE = "c l - n";

// Decimal degrees, latitude first; north and east positive.
struct geo_point {
    double latitude = 0.0;
    double longitude = 0.0;
};

// A run of the outline's points, [first, end), that is drawn as a block of its own.
struct outline_piece {
    std::size_t first = 0;
    std::size_t end = 0;
};

// A record ready for its consumers: the label its template makes, its class and its closed outline.
struct finished_record {
    std::string label;
    std::string airspace_class;
    std::vector<geo_point> points;  // the last point repeats the first
    // Where the outline crosses the antimeridian it is cut: each piece is a block of its own.
    // Empty when it crosses nowhere: then the whole outline is the one piece.
    std::vector<outline_piece> pieces;
    bool single_point = false;  // every point of the outline is written as the same one
};

inline std::size_t piece_count(const finished_record& record) { return record.pieces.empty() ? 1 : record.pieces.size(); }

inline outline_piece piece_of(const finished_record& record, std::size_t i) {
    return record.pieces.empty() ? outline_piece{0, record.points.size()} : record.pieces[i];
}

struct conversion_state {
    // Run-wide settings.
    std::string label_template{DEFAULT_LABEL_TEMPLATE};
    std::int32_t steps_per_turn = STEPS_PER_TURN;
    bool geodesic = false;  // circles and arcs on the WGS84 ellipsoid instead of a flat earth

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
    double arc_end_distance_m = 0.0;  // arc_end's distance from the centre, as the last arc measured it
    std::vector<geo_point> point_list;  // the outline in input order; grows as needed

    // The record that the last AN line (or the end of the input) completed.
    finished_record finished;
};

inline std::size_t point_count(const conversion_state& state) { return state.point_list.size(); }

// Completes the record under assembly into state.finished: trims its texts in place, builds its
// label and closes its outline. A record without any point has no outline: it returns false
// and leaves state.finished as it was.
bool finish_record(conversion_state& state);

// Appends the label that the template makes of the record's texts.
void expand_label(const conversion_state& state, std::string& label);

// Removes trailing blanks (not tabs).
void trim_trailing_spaces(std::string& text);
