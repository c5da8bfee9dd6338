// Circles and arcs around the state's centre, approximated by points at equal angular steps.
#pragma once

#include "common/record.h"

// Appends steps_per_turn + 1 points on the circle of radius_m around centre, counter-clockwise
// from due east.
void add_circle(conversion_state& state);

// Appends arc_start, the points one step apart from it towards arc_end in the state's direction
// on the circle through arc_start, and arc_end; sets radius_m to arc_start's distance.
void add_arc(conversion_state& state);
