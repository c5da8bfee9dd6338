// A limit's text (AL, AH) read as a height: what it is measured from, and how many feet.
#pragma once

#include <string_view>

enum class altitude_reference : unsigned char {
    not_understood,  // NOTAM, BCTA FT, an empty limit, ...
    ground,          // GND or SFC alone (0 ft), or a height above ground (AGL, ASFC, GND, SFC)
    sea_level,       // above mean sea level, also a number without a reference
    flight_level,    // FL x 100 ft
    unlimited,       // UNL and its spellings: above every height
};

// The unit the number was written in.
enum class altitude_unit : unsigned char { feet, metres, flight_level };

struct altitude {
    altitude_reference reference = altitude_reference::not_understood;
    double feet = 0.0;  // above the reference; infinity when unlimited
    altitude_unit unit = altitude_unit::feet;
    double number = 0.0;  // as written, in its unit (95 for FL 95); 0 for GND and when unlimited
};

constexpr double FEET_PER_METRE = 1 / 0.3048;
constexpr double FEET_PER_FLIGHT_LEVEL = 100;

// Reads "FL95", "FL 095", "GND", "SFC", "3500ft AMSL", "2900AMSL FT", "1000 ft ASFC", "900m AGL",
// "UNL", "UNLIMITED FT", "9500ft STD" (a pressure altitude: FL 95): letters in any case, the unit and the reference after the number in
// either order, with blanks between them or none, blanks and tabs at either end. A number
// without a unit is in feet, without a reference above sea level.
altitude read_altitude(std::string_view text);
