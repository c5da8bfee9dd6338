/*
 * Converts between the shapes' angles and the azimuths of GeographicLib, whose WGS84 solver does
 * the work: Direct finds a point from angle and distance, Inverse the reverse.
 */
#include "geometry/geodesic.h"

#include <GeographicLib/Geodesic.hpp>

#include "geometry/constants.h"

geo_point geodesic_point(const geo_point& centre, double angle_deg, double distance_m) {
    geo_point point;
    // Azimuths run clockwise from north; the shapes' angles counter-clockwise from east.
    GeographicLib::Geodesic::WGS84().Direct(centre.latitude, centre.longitude, QUARTER_TURN_DEG - angle_deg, distance_m,
                                            point.latitude, point.longitude);
    return point;
}

double geodesic_polar(const geo_point& centre, const geo_point& point, double& angle_deg) {
    double distance_m = 0.0;
    double azimuth = 0.0;
    double azimuth_there = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(centre.latitude, centre.longitude, point.latitude, point.longitude,
                                             distance_m, azimuth, azimuth_there);
    angle_deg = QUARTER_TURN_DEG - azimuth;
    // Azimuths span -180 to 180, so the difference can reach 270: azimuth -135, south-west, gives
    // 225, brought back to -135.
    if (angle_deg > HALF_TURN_DEG) angle_deg -= FULL_TURN_DEG;
    return distance_m;
}
