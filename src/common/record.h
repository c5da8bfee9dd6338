// The record every room shares: run settings, the airspace under assembly and the finished one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/airspace_group.h"

// Angular steps in a full turn for circles and arcs: 3.6 degrees each.
constexpr std::int32_t STEPS_PER_TURN = 100;

// The label template when the command line gives none.
constexpr std::string_view DEFAULT_LABEL_TEMPLATE = "c l - n";

// The code page the map declares, and writes its labels in, when the command line names none.
constexpr int DEFAULT_CODE_PAGE = 1250;

// Decodes the header values of a file that is not copied byte for byte (src/text/).
struct text_codec;

// Decimal degrees, latitude first; north and east positive.
struct geo_point {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The values of a record's header lines, bytes copied from the input; when a keyword repeats,
// the last line counts.
struct record_texts {
    std::string airspace_class;  // AC
    std::string name;            // AN
    std::string lower_limit;     // AL
    std::string upper_limit;     // AH
    std::string comment;         // *##, cut as comment_text cuts it
    std::string type;            // AY
    std::string frequency;       // AF
    std::string callsign;        // AG
    std::string code;            // AX: the transponder code
    std::string id;              // AI
    std::string activation;      // AA: activation times
};

// One of a record's texts.
using record_text = std::string record_texts::*;

// The characters beyond ASCII of one decoded header value, and those the map's code page lacks.
struct text_characters {
    record_text field = nullptr;
    std::u32string lost;
    std::u32string characters;
    std::string unicode;  // the whole value in UTF-8, when the run keeps the texts in Unicode
};

// A line's keyword, kept after its line: the keywords that start records have at most three
// bytes, and the first three of the line are kept.
struct line_key {
    std::array<char, 3> bytes{};
    std::uint8_t size = 0;
};

inline void keep_keyword(line_key& key, std::string_view line) {
    key.size = static_cast<std::uint8_t>(std::min(line.size(), key.bytes.size()));
    std::copy_n(line.begin(), key.size, key.bytes.begin());
}

// The keyword: the kept bytes before a blank or a tab.
inline std::string_view keyword_text(const line_key& key) {
    std::size_t size = 0;
    while (size < key.size && key.bytes[size] != ' ' && key.bytes[size] != '\t') ++size;
    return {key.bytes.data(), size};
}

// A run of the outline's points, [first, end), that is drawn as a block of its own.
struct outline_piece {
    std::size_t first = 0;
    std::size_t end = 0;
    bool cut = false;  // a piece cut at the antimeridian, not a closed shape
};

// Where an arc (DB, DA) begins in the outline, for the checks: the index of its first point, and
// that point's distance from the centre.
struct traced_arc {
    std::size_t point = 0;
    double radius_m = 0.0;
};

// A record ready for its consumers: its texts without their trailing blanks, the label its
// template makes, its group, where it stood in the input, and its closed outline.
struct finished_record {
    std::string label;
    record_texts texts;
    airspace_group group = airspace_group::other;
    std::size_t first_line = 0;  // the record's first line
    line_key first_keyword;      // its keyword
    std::size_t name_line = 0;   // its AN line; 0 when it has none
    std::size_t lower_line = 0;  // its AL line; 0 when it has none
    std::size_t first_lower_line = 0;  // its first AL line, when there are several
    std::size_t upper_line = 0;        // its AH line; 0 when it has none
    std::size_t first_upper_line = 0;
    std::size_t class_line = 0;        // its AC line; 0 when it has none
    std::vector<geo_point> points;  // the last point repeats the first; empty without a point
    // Each shape of a record (a circle, or an outline of points and arcs) is a block of its own,
    // and where a shape crosses the antimeridian it is cut: each piece is a block of its own.
    // Empty for one shape that crosses nowhere: then the whole outline is the one piece.
    std::vector<outline_piece> pieces;
    // Where the label goes. A record's first AT line gives it; a record that is one circle has
    // its centre; the others are placed by the run loop, and only for a map that needs them.
    bool has_label_position = false;  // an AT line
    bool circle = false;              // the outline is one DC circle, around `centre`
    geo_point centre;
    geo_point label_point;
    bool has_label_point = false;
    bool single_point = false;  // every point of a shape is written as the same one
    bool several_shapes = false;
    bool airway = false;  // no point, and its only shape lines were DY lines
    // Only when the state traces points (--check), for the checks: the points as read, shapes one
    // after another and not closed, before the writers' closing and cutting; the line that drew
    // each; where each shape after the first starts among them, and where each arc begins.
    std::vector<geo_point> traced_points;
    std::vector<std::size_t> point_lines;
    std::vector<std::size_t> shape_starts;
    std::vector<traced_arc> arc_starts;
    // The texts and the label in UTF-8, for the outputs that are not written in the map's code
    // page; empty unless the run keeps them (conversion_state::unicode_code_page).
    record_texts unicode_texts;
    std::string unicode_label;
};

inline std::size_t piece_count(const finished_record& record) { return record.pieces.empty() ? 1 : record.pieces.size(); }

inline outline_piece piece_of(const finished_record& record, std::size_t i) {
    return record.pieces.empty() ? outline_piece{0, record.points.size()} : record.pieces[i];
}

// A field that a --label format names in braces.
enum class label_field : unsigned char {
    none,  // the piece is literal text
    airspace_class,  // {class}: as the template's c
    type,
    name,
    lower,
    upper,
    comment,
    frequency,
    callsign,
    code,
    id,
};

struct label_piece {
    label_field field = label_field::none;
    std::string text;  // the literal text, for label_field::none
};

// A --label format, read once at the start of the run.
struct label_format {
    bool given = false;  // without it the template makes the label
    std::vector<label_piece> pieces;
};

enum class label_format_error : unsigned char { none, unknown_field, unmatched_brace };

// Reads FORMAT ("{name} {lower}-{upper}", "{{" and "}}" for braces) into format. On an unknown
// field, unknown_field holds it with its braces ("{height}").
label_format_error parse_label_format(std::string_view text, label_format& format, std::string& unknown_field);

// Appends the label that the format makes of the record's texts.
void expand_label_format(const label_format& format, const record_texts& texts, std::string& label);

// The shape a record's last shape line drew.
enum class record_shape : unsigned char { none, circle, outline };

struct conversion_state {
    // Run-wide settings.
    std::string label_template{DEFAULT_LABEL_TEMPLATE};
    label_format label_fields;      // --label: takes the template's place when given
    std::size_t label_length = 0;   // --label-length: the most bytes of a label; 0 for no limit
    std::int32_t steps_per_turn = STEPS_PER_TURN;
    text_codec* text = nullptr;  // none: header values are copied byte for byte
    bool geodesic = false;  // circles and arcs on the WGS84 ellipsoid instead of a flat earth
    bool groups = true;     // finished records get their group; a plain map without filters needs none
    bool trace_points = false;  // keep the line of each point and the start of each arc (--check)
    // The characters of the map's code page, by byte, when the finished record keeps its texts in
    // UTF-8 too: the bytes that are not decoded (an 8-bit file) are read in it. None: it keeps none.
    const std::array<char32_t, 256>* unicode_code_page = nullptr;

    // The line being read, counted from 1, so that a record knows where it stands.
    std::size_t line_number = 0;

    // The record under assembly. A header line opens a new one when the open record already has
    // a shape line, and AC and AN lines also when it already has one of their own kind.
    bool record_open = false;
    bool has_class = false;
    bool has_name = false;
    bool has_shape = false;
    bool has_centre = false;  // a V X= line in this record
    bool has_label_position = false;  // an AT line in this record
    bool circle = false;  // its first shape is a circle, around circle_centre
    geo_point circle_centre;
    geo_point label_position;
    bool has_values = false;  // an AL, AH, AY, AF, AG, AX, AI, AA or *## line in this record
    bool has_airway = false;  // a DY line in this record
    // What a circle or the first point, arc or circle of a shape starts: a circle is a shape of its
    // own, and points and arcs after one start a new outline.
    record_shape last_shape = record_shape::none;
    line_key first_keyword;  // of the record's first line
    std::size_t first_line = 0;
    std::size_t name_line = 0;
    std::size_t lower_line = 0;
    std::size_t first_lower_line = 0;
    std::size_t upper_line = 0;
    std::size_t first_upper_line = 0;
    std::size_t class_line = 0;
    record_texts texts;
    std::int32_t direction = -1;  // -1 clockwise, +1 counter-clockwise
    geo_point centre;
    geo_point arc_start;
    geo_point arc_end;
    double radius_m = 0.0;
    double arc_end_distance_m = 0.0;  // arc_end's distance from the centre, as the last arc measured it
    std::vector<geo_point> point_list;  // the outline in input order; grows as needed
    std::vector<std::size_t> point_lines;  // with trace_points: the line of each point of point_list
    std::vector<traced_arc> arc_starts;     // with trace_points: where each arc of point_list begins
    std::vector<std::size_t> shape_starts;  // where each shape after the first starts in point_list

    // Terrain blocks (TO, TC): their shape lines belong to no airspace and are not read.
    bool in_terrain = false;
    std::size_t terrain_blocks = 0;
    std::vector<std::size_t> terrain_lines;  // the lines of the first few
    std::vector<text_characters> decoded_values;  // only the record's values beyond ASCII

    // The record that ended last.
    finished_record finished;
    // Of the texts in its label, when they were decoded: what the code page lacks, and every
    // character beyond ASCII.
    std::u32string finished_lost;
    std::u32string finished_characters;
};

inline std::size_t point_count(const conversion_state& state) { return state.point_list.size(); }

// Completes the record under assembly into state.finished, with its texts trimmed, its label,
// its group and its outline closed, and leaves the state with no record open. Returns whether
// it has a point; a record without one has no outline to draw (its texts are still there, for
// the warning).
bool finish_record(conversion_state& state);

// The class as the label's "c" gives it: the type instead, when the class is empty or UNC and
// the type holds more than blanks and tabs.
std::string_view label_class(const record_texts& texts);

// The text a template character stands for, or none for a character that stands for itself.
record_text template_text(char template_character, const record_texts& texts);

// The text a --label field stands for, or none for literal text.
record_text format_text(label_field field, const record_texts& texts);

// Appends the label that the template makes of the record's texts.
void expand_label(std::string_view label_template, const record_texts& texts, std::string& label);

// Removes trailing blanks (not tabs).
void trim_trailing_spaces(std::string& text);
