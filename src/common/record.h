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

// The code page the map declares, and writes its labels in, when the command line names none.
constexpr int DEFAULT_CODE_PAGE = 1250;

// Decodes the header values of a file that is not copied byte for byte (src/text/).
struct text_codec;

// The characters beyond ASCII of one decoded header value, and those the map's code page lacks.
struct text_characters {
    const std::string* field = nullptr;  // the record's text that holds the value
    std::u32string lost;
    std::u32string characters;
};

// Decimal degrees, latitude first; north and east positive.
struct geo_point {
    double latitude = 0.0;
    double longitude = 0.0;
};

// A record ready for its consumers: the label its template makes, its class and its closed outline.
struct finished_record {
    std::string label;
    std::string airspace_class;
    std::vector<geo_point> points;  // the last point repeats the first
};

struct conversion_state {
    // Run-wide settings.
    std::string label_template{DEFAULT_LABEL_TEMPLATE};
    std::int32_t steps_per_turn = STEPS_PER_TURN;
    int code_page = DEFAULT_CODE_PAGE;
    text_codec* text = nullptr;  // none: header values are copied byte for byte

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
    std::vector<text_characters> decoded_values;  // only the record's values beyond ASCII

    // The record that the last AN line (or the end of the input) completed.
    finished_record finished;
    // Of the texts in its label, when they were decoded: what the code page lacks, and every
    // character beyond ASCII.
    std::u32string finished_lost;
    std::u32string finished_characters;
};

inline std::size_t point_count(const conversion_state& state) { return state.point_list.size(); }

// Completes the record under assembly into state.finished: trims its texts in place, builds its
// label and closes its outline. A record without any point has no outline: it returns false
// and leaves state.finished as it was.
bool finish_record(conversion_state& state);

// The record's text that a template character stands for, or none for a character that stands
// for itself.
const std::string* label_field(const conversion_state& state, char template_character);

// Appends the label that the template makes of the record's texts.
void expand_label(const conversion_state& state, std::string& label);

// Removes trailing blanks (not tabs).
void trim_trailing_spaces(std::string& text);
