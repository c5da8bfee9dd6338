// Coordinate text of OpenAir DP, V X= and DB lines, and the decimal numbers inside it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/record.h"

// Reads a number as atof does, decimal only: leading white space skipped, then the longest
// prefix of sign, digits, point, fraction and exponent; 0 when there is none. Sets `length`
// to the number of characters the number took, white space included (0 when there is none).
double read_number(std::string_view text, std::size_t& length);
double read_number(std::string_view text);

// Reads NUMBER = digits [. digits] | . digits at `at`, as the coordinates write their numbers (no
// sign, no exponent), and moves `at` past it; false, with `at` unchanged, when there is none.
bool read_decimal(std::string_view text, std::size_t& at, double& value);

// Latitude then longitude, each D, D:M or D:M:S (unsigned decimal numbers, minutes and seconds at
// most 60, minutes of 60 only with no seconds or zero ones) with its hemisphere letter after any
// blanks and tabs: 48:10:00 N 017:05:00 E, 48:10:00N 017:05:00W, 48:10.5 N 017:05.5 E,
// 45.5 N 6.3333 E, 45:42:21 N, 000:38:41 W (a comma may part the two). Leading blanks and tabs are
// skipped and the text after the longitude's letter is not read, unless it starts with a digit or
// a point. Any other text is not understood.
std::optional<geo_point> parse_coordinate(std::string_view text);

// The same, and sets `end` to the position after the longitude's letter.
std::optional<geo_point> parse_coordinate(std::string_view text, std::size_t& end);
