// Turns of the circle in degrees, and the bounds of latitude and longitude that they make.
#pragma once

constexpr double FULL_TURN_DEG = 360.0;
constexpr double HALF_TURN_DEG = FULL_TURN_DEG / 2;
constexpr double QUARTER_TURN_DEG = FULL_TURN_DEG / 4;
// Latitudes beyond the poles and longitudes beyond the antimeridian are no place on earth.
constexpr double MAX_LATITUDE = QUARTER_TURN_DEG;
constexpr double MAX_LONGITUDE = HALF_TURN_DEG;
