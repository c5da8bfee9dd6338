// Circles and arcs around the state's centre, approximated by points at equal angular steps: on a
// local flat earth, or with the state's geodesic setting on the WGS84 ellipsoid.
#pragma once

#include "common/record.h"

// Appends steps_per_turn + 1 points on the circle of radius_m around centre, counter-clockwise
// from due east.
void add_circle(conversion_state& state);

// Appends arc_start, the points one step apart from it towards arc_end in the state's direction
// on the circle through arc_start, and arc_end; sets radius_m to arc_start's distance and
// arc_end_distance_m to arc_end's. Longitudes are measured across the antimeridian, and every
// generated longitude lies within -180..180.
void add_arc(conversion_state& state);

// The arc of radius_m around centre from the start bearing to the end bearing (degrees clockwise
// from true north), in the state's direction: sets arc_start and arc_end to the points at those
// bearings and runs add_arc, which appends both and recomputes radius_m from arc_start.
void add_bearing_arc(conversion_state& state, double radius_m, double start_bearing_deg, double end_bearing_deg);
