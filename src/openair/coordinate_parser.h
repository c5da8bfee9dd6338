// Coordinate text of OpenAir DP, V X= and DB lines, and the decimal numbers inside it.
#pragma once

#include <string_view>

#include "common/record.h"

// Reads a number as atof does, decimal only: leading white space skipped, then the longest
// prefix of sign, digits, point, fraction and exponent; 0 when there is none. Sets `length`
// to the number of characters the number took, white space included (0 when there is none).
double read_number(std::string_view text, std::size_t& length);
double read_number(std::string_view text);

// Latitude then longitude, each written as D:M:S or D:M with its hemisphere letter after a
// blank or glued on: 48:10:00 N 017:05:00 E, 48:10:00N 017:05:00E, 48:10.5 N 017:05.5 E.
geo_point parse_coordinate(std::string_view text);
