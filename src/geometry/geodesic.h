// Points around a centre on the WGS84 ellipsoid, for --geodesic circles and arcs.
#pragma once

#include "common/record.h"

// The point at `distance_m` from the centre in the direction `angle_deg` (degrees from due east,
// counter-clockwise), along the geodesic.
geo_point geodesic_point(const geo_point& centre, double angle_deg, double distance_m);

// The geodesic distance from the centre to `point`; sets angle_deg to the direction it leaves the
// centre in, in degrees from due east, counter-clockwise, within -180..180.
double geodesic_polar(const geo_point& centre, const geo_point& point, double& angle_deg);
