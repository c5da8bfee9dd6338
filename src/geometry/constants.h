// The constants of the flat-earth circle and arc approximation. Maps are compared byte for byte,
// and the fifth decimal depends on every one of these values as it stands.
#pragma once

#include "common/angles.h"

// Angles use a seven-digit pi for every sine and cosine.
constexpr double DEG_TO_RAD = 3.1415927 / 180;
constexpr double RAD_TO_DEG = 180 / 3.1415927;
// The metre scale uses a nine-digit pi: the length of one degree on the unit sphere.
constexpr double METRE_DEG = 3.14159265 / 180;
constexpr double EARTH_RADIUS_M = 6371000.0;
constexpr double METRES_PER_DEG_LAT = EARTH_RADIUS_M * METRE_DEG;
constexpr double DEG_LAT_PER_METRE = 1 / METRES_PER_DEG_LAT;
// The arc step count divides by a full turn through the single-precision value of 1/360.
constexpr double ONE_OVER_FULL_TURN = static_cast<double>(1.0f / 360.0f);
// Offsets from the centre closer to zero than this become this, so that atan2 never sees (0, 0).
constexpr double ARC_OFFSET_CLAMP_M = 0.1;
constexpr double METRES_PER_NAUTICAL_MILE = 1852.0;
