// Applies one OpenAir line to the record under assembly, and tells where a record ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/record.h"

// What a line did with the record open before it. A record with neither a name nor a point
// ends with none: it carries nothing, and there is nothing to say of it.
enum class record_end : std::uint8_t {
    none,      // the record goes on, or ended with nothing in it
    finished,  // it ended; state.finished holds it, ready to be written
    empty,     // it ended with a name but no point: state.finished holds its texts, and nothing is written
    values_only,  // it ended with values (limits, a type, ...) but neither a name nor a point
};

// Whether a line was understood, and if not, why it changed nothing.
enum class line_status : std::uint8_t {
    applied,  // understood (or one of the lines that are read in silence)
    unknown_keyword,
    indented,   // text after leading blanks or tabs
    too_short,  // a shape or V line without a value
    coordinates_not_understood,
    point_off_globe,
    first_point_not_understood,
    first_point_off_globe,
    second_point_not_understood,
    second_point_off_globe,
    no_comma,
    no_radius,
    radius_not_positive,
    radius_too_large,
    too_few_values,
    no_start_bearing,
    no_end_bearing,
    bearing_too_large,
    circle_off_globe,
    arc_off_globe,
    direction_not_understood,
    unknown_variable,
    no_centre,  // a circle or an arc without a V X= line before it in its record
    radius_not_understood,
    bearing_not_understood,
    too_many_values,
    // Understood and applied, but doubtful: the line warns all the same.
    arc_ends_disagree,  // a DB's end lies at another distance from the centre than its start
    another_shape,      // the line starts a second (or later) shape of its record
    another_shape_arc_ends_disagree,  // both
    // An AL or AH line right after the outline of a named record that lacks that limit: the file
    // most likely writes its limits after the outline, where they start the next record.
    limit_after_outline,
};

// What one line did, for the run loop, which knows the file and the line, to act on.
struct line_outcome {
    record_end ended = record_end::none;
    line_status status = line_status::applied;
};

// A line that is not understood changes nothing, not even where records begin, and says why in
// its status. state.line_number is the line's number.
line_outcome interpret_line(conversion_state& state, std::string_view line);

// The value of a header line up to its "*" comment, without the blanks and tabs before it.
std::string_view value_before_comment(std::string_view value);

// The same for the value at `position` of a line whose text before it holds no "*".
std::string_view value_before_comment(std::string_view line, std::size_t position);

// Ends the record still open at the end of the input.
record_end finish_input(conversion_state& state);

// Why a line was not understood, in a few words ("coordinates not understood").
std::string_view status_reason(line_status status);

// The keyword of a line: its text before the first blank or tab.
std::string_view line_keyword(std::string_view line);

// The comment text of a "*##" line: six characters are cut from the end, leading blanks from
// the start.
std::string_view comment_text(std::string_view line);
