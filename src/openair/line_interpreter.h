// Applies one OpenAir line to the record under assembly; an AN line completes the previous record.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/record.h"

// What an AN line did with the record before it.
enum class record_end : std::uint8_t {
    none,      // no record was open
    finished,  // state.finished holds it, ready to be written
    empty,     // it had no point, so there is nothing to write
};

// What one line did, for the run loop, which knows the file and the line, to act on.
struct line_outcome {
    record_end ended = record_end::none;
};

// Lines whose keyword is not known, or that are too short for it, change nothing.
line_outcome interpret_line(conversion_state& state, std::string_view line);

// The comment text of a "*##" line: six characters are cut from the end, leading blanks from
// the start.
std::string_view comment_text(std::string_view line);
