// Applies one OpenAir line to the record under assembly; an AN line writes the previous record.
#pragma once

#include <string_view>

#include "run/conversion_state.h"

// Lines whose keyword is not known, or that are too short for it, change nothing.
void interpret_line(conversion_state& state, std::string_view line);

// The comment text of a "*##" line: six characters are cut from the end, leading blanks from
// the start.
std::string_view comment_text(std::string_view line);
